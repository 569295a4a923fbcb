/*
 * Writes a sheet as an XLS file: a BIFF8 workbook stream inside a compound file. writeXls first
 * checks the limits and maps each column to a cell XF. It then builds the sheet substream, which
 * fills the shared string table, and only after that the globals, because the globals carry that
 * table. The globals come first in the stream, so the BOUNDSHEET offset to the sheet is patched
 * once their size is known. The file is touched only after the whole workbook is in memory,
 * through a temporary that replaces the target on commit.
 */
#include "XlsWriter.h"

#include "BiffStream.h"
#include "CompoundFile.h"
#include "ReplacingFile.h"
#include "SheetValues.h"
#include "fileio/ReplacingFile.h"

#include <QFile>
#include <QHash>
#include <QtEndian>

#include <cerrno>
#include <vector>

namespace spreadsheet {
namespace {

using detail::BiffBody;
using detail::BiffStream;
using detail::CellValue;

constexpr quint16 kBof = 0x0809;
constexpr quint16 kEof = 0x000A;
constexpr quint16 kCodepage = 0x0042;
constexpr quint16 kWindow1 = 0x003D;
constexpr quint16 kFont = 0x0031;
constexpr quint16 kFormat = 0x041E;
constexpr quint16 kXf = 0x00E0;
constexpr quint16 kStyle = 0x0293;
constexpr quint16 kBoundSheet = 0x0085;
constexpr quint16 kIndex = 0x020B;
constexpr quint16 kColInfo = 0x007D;
constexpr quint16 kDimensions = 0x0200;
constexpr quint16 kRow = 0x0208;
constexpr quint16 kNumber = 0x0203;
constexpr quint16 kLabelSst = 0x00FD;
constexpr quint16 kWindow2 = 0x023E;

constexpr int kMaxColumns = 256;
// Custom FORMAT records are numbered from here, one for each distinct Excel format.
constexpr quint16 kFirstCustomFormat = 164;
constexpr quint16 kDefaultCellXf = 15; // after the 15 style XFs
constexpr quint16 kCaptionXf = 16;
constexpr quint16 kBoldFont = 5;       // the fifth FONT record: index 4 does not exist
// Rows per block: each block's ROW records are followed by its cells.
constexpr int kRowsPerBlock = 32;

// Callers pass 0x0005 for the globals and 0x0010 for the sheet substream.
BiffBody bof(quint16 substreamType)
{
    BiffBody b;
    b.u16(0x0600).u16(substreamType).u16(0x0DBB).u16(0x07CC).u32(0).u32(0x06);
    return b;
}

// The regular and bold fonts differ only in weight, 700 or 400; the name is written with an 8-bit
// length.
BiffBody font(bool bold)
{
    BiffBody b;
    b.u16(200).u16(0).u16(0x7FFF).u16(bold ? 700 : 400).u16(0).u8(0).u8(0).u8(0).u8(0);
    b.text(QStringLiteral("Arial"), false);
    return b;
}

// Style XFs (`cell` false) inherit nothing; cell XFs name style XF 0 as parent
// and mark font, number format, alignment, border, fill and protection as
// their own.
BiffBody xf(quint16 fontIndex, quint16 formatIndex, bool cell)
{
    BiffBody b;
    b.u16(fontIndex).u16(formatIndex);
    b.u16(cell ? 0x0001 : 0xFFF5); // locked; style flag and no parent for style XFs
    b.u8(0x20);                    // bottom-aligned
    b.u8(0).u8(0);
    b.u8(cell ? 0xFC : 0xF4);
    b.u32(0).u32(0);
    b.u16(0x20C0); // pattern colours: system foreground and background
    return b;
}

// Workbook globals for one sheet whose substream follows them.
// `formats` lists the custom number formats from index 164 on, `cellXfFormats`
// the format index of each cell XF after the caption one.
QByteArray globals(const QString& sheetName, const QStringList& formats, const std::vector<quint16>& cellXfFormats,
                   const detail::SharedStrings& strings, qsizetype* boundSheetOffset)
{
    BiffStream s;
    s.record(kBof, bof(0x0005));
    s.record(kCodepage, BiffBody().u16(1200)); // UTF-16
    s.record(kWindow1, BiffBody().u16(0).u16(0).u16(0x4000).u16(0x2000).u16(0x0038).u16(0).u16(0).u16(1).u16(0x0258));
    // Four regular fonts come first and the bold one last, so it is the fifth FONT record and
    // matches kBoldFont.
    for (int i = 0; i < 4; ++i)
        s.record(kFont, font(false));
    s.record(kFont, font(true));
    // FORMAT i gets the number 164 + i, which matches the indexes that writeXls put into
    // cellXfFormats.
    for (int i = 0; i < formats.size(); ++i)
        s.record(kFormat, BiffBody().u16(static_cast<quint16>(kFirstCustomFormat + i)).text(formats.at(i), true));
    // The XF order fixes the indexes: 0 to 14 are style XFs, 15 is the default cell XF, 16 is the
    // bold caption XF, and 17 onwards hold one per custom format.
    for (int i = 0; i < 15; ++i)
        s.record(kXf, xf(0, 0, false));
    s.record(kXf, xf(0, 0, true));
    s.record(kXf, xf(kBoldFont, 0, true));
    for (quint16 format : cellXfFormats)
        s.record(kXf, xf(0, format, true));
    s.record(kStyle, BiffBody().u16(0x8000).u8(0).u8(0xFF)); // built-in "Normal" on XF 0
    *boundSheetOffset = s.size() + 4;
    s.record(kBoundSheet, BiffBody().u32(0).u8(0).u8(0).text(sheetName, false));
    // The SST follows BOUNDSHEET. Its EXTSST positions count from the start of this stream, which
    // is also the start of the workbook.
    strings.write(s);
    s.record(kEof, QByteArray());
    return s.data();
}

} // namespace

void writeXls(const Sheet& sheet, const QString& path, const Progress& progress)
{
    // The limits are checked before any work, so an oversized sheet writes nothing.
    detail::checkLimits(sheet, path, QStringLiteral("XLS"), kXlsMaxRows, kMaxColumns);
    const int columns = static_cast<int>(sheet.columns.size());

    // Number formats and the cell XF of each column.
    QStringList formats;
    std::vector<quint16> cellXfFormats;
    QHash<QString, quint16> xfOfFormat;
    std::vector<quint16> columnXf;
    // Columns that share an Excel format share one FORMAT and one XF. For example, "#,##0.00", a
    // date column and another "#,##0.00" give formats 164 and 165 and XFs 17, 18 and 17.
    for (const Column& column : sheet.columns) {
        const QString excelFormat = detail::excelFormatOf(column);
        // Text columns have no format and use the default cell XF.
        if (excelFormat.isEmpty()) {
            columnXf.push_back(kDefaultCellXf);
            continue;
        }
        if (!xfOfFormat.contains(excelFormat)) {
            formats << excelFormat;
            cellXfFormats.push_back(static_cast<quint16>(kFirstCustomFormat + formats.size() - 1));
            xfOfFormat.insert(excelFormat, static_cast<quint16>(kCaptionXf + cellXfFormats.size()));
        }
        columnXf.push_back(xfOfFormat.value(excelFormat));
    }

    // The sheet substream comes first: it fills the shared string table that
    // the globals carry.
    detail::SharedStrings strings;
    BiffStream body;
    const qsizetype total = static_cast<qsizetype>(sheet.rows.size());
    // The caption row plus one row per record, so 100 records give 101.
    const auto lastRow = static_cast<quint32>(total + 1); // one past the last row
    body.record(kBof, bof(0x0010));
    body.record(kIndex, BiffBody().u32(0).u32(0).u32(lastRow).u32(0));
    for (int c = 0; c < columns; ++c) {
        // The width is in 1/256 of a character, so 14 characters give 3584.
        const auto width = static_cast<quint16>(detail::columnWidth(sheet.columns.at(c)) * 256);
        body.record(kColInfo, BiffBody().u16(static_cast<quint16>(c)).u16(static_cast<quint16>(c)).u16(width)
                                  .u16(kDefaultCellXf).u16(0).u16(0));
    }
    body.record(kDimensions, BiffBody().u32(0).u32(lastRow).u16(0).u16(static_cast<quint16>(columns)).u16(0));

    if (progress)
        progress(0, total);
    // Rows go in blocks of 32: the block's ROW records, then its cells.
    std::vector<std::vector<CellValue>> block;
    // first starts at -1 so that the first block holds the caption row and 31 records. Record r
    // lands at sheet row r + 1. With no records, the loop still runs once for the caption.
    for (qsizetype first = -1; first < total; first += kRowsPerBlock) { // -1: the caption row
        const qsizetype end = std::min<qsizetype>(first + kRowsPerBlock, total);
        block.clear();
        for (qsizetype r = first; r < end; ++r) {
            std::vector<CellValue> cells(static_cast<size_t>(columns));
            for (int c = 0; c < columns; ++c) {
                if (r < 0) {
                    cells[static_cast<size_t>(c)].kind = CellValue::Kind::Text;
                    // Captions are always text, cut to the cell limit like any other text.
                    cells[static_cast<size_t>(c)].text = sheet.columns.at(c).caption.left(detail::kMaxTextLength);
                } else {
                    // A value that does not fit its column throws here, before any file exists.
                    cells[static_cast<size_t>(c)] = detail::cellValue(sheet, r, c, path);
                }
            }
            block.push_back(std::move(cells));
        }
        for (size_t i = 0; i < block.size(); ++i) {
            int firstCol = -1;
            int lastCol = -1;
            for (int c = 0; c < columns; ++c) {
                if (block[i][static_cast<size_t>(c)].kind != CellValue::Kind::Empty) {
                    firstCol = firstCol < 0 ? c : firstCol;
                    lastCol = c;
                }
            }
            // A row without any non-empty cell gets no ROW record.
            if (firstCol < 0)
                continue;
            const auto row = static_cast<quint16>(first + 1 + static_cast<qsizetype>(i));
            // lastCol + 1 because the column range excludes its end.
            body.record(kRow, BiffBody().u16(row).u16(static_cast<quint16>(firstCol))
                                  .u16(static_cast<quint16>(lastCol + 1)).u16(0x00FF).u16(0).u16(0).u16(0x0100)
                                  .u16(kDefaultCellXf));
        }
        for (size_t i = 0; i < block.size(); ++i) {
            const auto row = static_cast<quint16>(first + 1 + static_cast<qsizetype>(i));
            const bool caption = first < 0 && i == 0;
            for (int c = 0; c < columns; ++c) {
                const CellValue& cell = block[i][static_cast<size_t>(c)];
                // Numbers take their column's XF for its number format; text cells use the default
                // or the caption XF.
                const quint16 cellXf = caption ? kCaptionXf : columnXf[static_cast<size_t>(c)];
                if (cell.kind == CellValue::Kind::Text)
                    body.record(kLabelSst, BiffBody().u16(row).u16(static_cast<quint16>(c))
                                               .u16(caption ? kCaptionXf : kDefaultCellXf).u32(strings.add(cell.text)));
                else if (cell.kind == CellValue::Kind::Number)
                    body.record(kNumber, BiffBody().u16(row).u16(static_cast<quint16>(c)).u16(cellXf).f64(cell.number));
            }
        }
        // Reports after each block; the caption block reports at most 31 records.
        if (progress)
            progress(end, total);
    }
    body.record(kWindow2, BiffBody().u16(0x06B6).u16(0).u16(0).u16(0x40).u16(0).u16(0).u16(0).u32(0));
    body.record(kEof, QByteArray());

    qsizetype boundSheetOffset = 0;
    // The globals are built after the cells so that strings already holds every text and its
    // reference count.
    QByteArray workbook = globals(detail::safeSheetName(sheet.name), formats, cellXfFormats, strings,
                                  &boundSheetOffset);
    // The sheet substream starts right after the globals, so its offset equals their size.
    const auto sheetOffset = static_cast<quint32>(workbook.size());
    qToLittleEndian(sheetOffset, workbook.data() + boundSheetOffset);
    workbook.append(body.data());

    // Created only now, because everything before works in memory; this throws when the target may
    // not be replaced.
    detail::ReplacingFile file(path);
    QFile out(file.temporaryPath());
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw detail::writeError(path, out.errorString());
    // errno is cleared so that a value left by earlier calls is not passed on with the write
    // error.
    errno = 0;
    if (!detail::writeCompoundFile(out, QStringLiteral("Workbook"), std::move(workbook)) || !out.flush())
        throw detail::writeError(path, fileio::systemErrorText(errno, out.errorString()));
    errno = 0;
    // close() flushes again, so its error is checked separately.
    out.close();
    if (out.error() != QFileDevice::NoError)
        throw detail::writeError(path, fileio::systemErrorText(errno, out.errorString()));
    // Only here is the target replaced; any throw before this point leaves the target as it was
    // and drops the temporary.
    file.commit();
}

} // namespace spreadsheet
