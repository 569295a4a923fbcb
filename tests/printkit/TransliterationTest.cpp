/*
 * Checks that transliterate turns text into ASCII bytes for the printer, covering Portuguese
 * accents, ordinals, typographic signs and other scripts.
 */
#include "printkit/Transliteration.h"

#include <gtest/gtest.h>

using namespace printkit;

namespace {

TEST(Transliteration, PortugueseAndOtherTextsBecomeAscii)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Emissão dos Fretes", "Emissao dos Fretes"},
        {"AÇÚCAR À ÉÊ ÍÓÔÕ Ü", "ACUCAR A EE IOOO U"},
        {"ação crédito órgão", "acao credito orgao"},
        {"Nº 12, 1ª via, 30°", "No 12, 1a via, 30o"},
        {"plain ASCII 0-9 ~", "plain ASCII 0-9 ~"},
        {"a\tb\r\nc\x1b@", "a b  c @"},  // never printer commands
        {"R$ 10 – 20 € “x”", "R$ 10 - 20 EUR \"x\""},
        {"ß Æ ñ", "ss AE n"},
        {"中", "?"},
        {"", ""},
    };
    // Control characters such as tab, CR, LF and ESC must come out as spaces, and a character with
    // no mapping becomes a question mark.
    for (const auto& c : cases)
        EXPECT_EQ(transliterate(QString::fromUtf8(c.in)), QByteArray(c.out)) << c.in;
}

}  // namespace
