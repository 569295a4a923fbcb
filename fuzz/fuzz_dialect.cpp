// libFuzzer target: the host dialect's tokenizer and translator with the
// helpers that read statements (blocks, calls, SET ROLE, masking, markers).
// A statement the dialect cannot read raises db::DatabaseError, as the host
// database raises its error; anything else escaping, or a sanitizer report,
// is a finding.
#include "db/engine/DatabaseError.h"
#include "db/dialect/HostDialect.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString sql = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    using namespace db::dialect;
    qsizetype length = 0;
    for (const Token& t : tokenize(sql))
        length += t.text.size();
    (void)length;
    const StatementKind kind = classify(sql);
    try {
        const Translation t = translate(sql, [](const QString& name) { return name.contains(u'.'); });
        (void)t;
    } catch (const db::DatabaseError&) {
    }
    if (kind == StatementKind::Block) {
        try {
            for (const QString& s : blockStatements(sql)) {
                QString name, args;
                parseCall(s, &name, &args);
            }
        } catch (const db::DatabaseError&) {
        }
    }
    QString role, password;
    parseSetRole(sql, &role, &password);
    maskSecrets(sql);
    parameterNames(sql);
    return 0;
}
