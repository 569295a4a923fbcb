// libFuzzer target: the grid's display-format parser. The input is a format
// text; its first eight bytes, when there are that many, also give the value.
#include "grid/DisplayFormat.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    double value = 1234567.891;
    if (size >= sizeof value)
        std::memcpy(&value, data, sizeof value);
    const QString format = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (double v : {value, -value, 0.0, 0.005, -1e15})
        grid::formatFloat(format, v);
    grid::excelNumberFormat(format);
    return 0;
}
