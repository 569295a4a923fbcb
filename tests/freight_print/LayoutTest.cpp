// Both layouts on the fixture documents, checked on the text dump of the job
// (position) and on the page model (pitch).

#include "FreightFixture.h"

#include "U_Impressao_Frete_CTRC_Tombelha.h"
#include "U_Impressao_Frete_CTRC_Varzelo.h"

#include <map>

using printkit::Pitch;

namespace {

constexpr Pitch P10 = Pitch::Cpi10;
constexpr Pitch P17 = Pitch::Cpi17;

// Every text of the page, and nothing else: positions on the dump, pitches on
// the page model. Right-aligned texts are given by their first column.
void expectPage(const QStringList& lines, const printkit::Page& page,
                const std::vector<Expected>& expected)
{
    std::map<std::pair<int, int>, const printkit::PlacedText*> placed;
    for (const printkit::PlacedText& t : page.texts())
        placed[{t.line, t.column}] = &t;
    for (const Expected& e : expected) {
        const QString text = QString::fromUtf8(e.text);
        EXPECT_TRUE(standsAt(lines, e.line, e.column, text));
        const auto it = placed.find({e.line, e.column});
        ASSERT_NE(it, placed.end()) << "nothing placed at " << e.line << "," << e.column;
        EXPECT_EQ(it->second->text, text);
        EXPECT_EQ(it->second->pitch, e.pitch) << e.line << "," << e.column;
        placed.erase(it);
    }
    for (const auto& [pos, t] : placed)
        ADD_FAILURE() << "unexpected text \"" << t->text.toStdString() << "\" at " << pos.first << "," << pos.second;
}

}  // namespace

TEST_F(FreightFixture, VarzeloPlacesEveryValueOfAnOrdinaryDocument)
{
    select({345});
    print(Impressao_Frete_CTRC_Varzelo);
    ASSERT_EQ(document().pages.size(), 1u);
    EXPECT_EQ(document().format.lines, 48);
    EXPECT_EQ(document().format.columns, 140);
    EXPECT_EQ(document().format.defaultPitch, P17);
    const QStringList lines = pageLines(0);
    ASSERT_EQ(lines.size(), 48);
    expectPage(lines, document().pages[0],
               {
                   {6, 86, "5353", P10},
                   {8, 83, "15", P10},
                   {8, 90, "12", P10},
                   {8, 97, "2025", P10},
                   {10, 11, "Frigorífico Varzelo Ltda", P10},
                   {12, 11, "Rua Sete 100", P10},
                   {13, 11, "Campo Grande", P10},
                   {13, 76, "MS", P10},
                   {14, 11, "11.111.111/0001-11", P10},
                   {15, 11, "123456", P10},
                   {17, 11, "Mercado Central", P10},
                   {19, 11, "Av. Brasil 2000", P10},
                   {20, 11, "Dourados", P10},
                   {20, 76, "MS", P10},
                   {21, 11, "22.222.222/0001-22", P10},
                   {22, 11, "654321", P10},
                   {24, 12, "X", P10},
                   {24, 63, "Dourados", P10},
                   {28, 1, "Carnes resfriadas", P17},
                   {28, 29, "12", P10},
                   {28, 42, "CAIXAS", P10},
                   {28, 60, "1234,50", P10},   // ends at 71
                   {28, 78, "4,5", P10},       // ends at 83
                   {28, 86, "004321", P10},
                   {28, 117, "98765,43", P10}, // ends at 130
                   {32, 10, "1234,50", P17},   // ends at 16
                   {32, 25, "300,46", P10},    // 300.456 rounded by the list; ends at 35
                   {32, 43, "10,00", P17},     // ends at 47
                   {32, 54, "20,50", P17},     // ends at 58
                   {32, 64, "0,00", P17},      // the null toll; ends at 67
                   {32, 73, "0,00", P17},      // ends at 76
                   {32, 84, "330,96", P10},    // ends at 94
                   {32, 100, "330,96", P10},   // ends at 110
                   {32, 113, "12,0", P10},     // ends at 119
                   {32, 122, "39,72", P10},    // ends at 130
                   {34, 82, "Carga  frágil", P17},
                   {36, 10, "Transportes Rápidos", P10},
                   {36, 78, "José Motorista", P10},
                   {37, 10, "Rod. BR-163 12", P10},
                   {37, 78, "01234567890", P10},
                   {37, 105, "4444444", P10},
                   {38, 10, "Campo Grande", P10},
                   {38, 78, "ABC1D23", P10},
                   {38, 112, "XYZ9K87", P10},
                   {39, 10, "66.666.666/0001-66", P10},
                   {39, 47, "(67) 3333-4444", P10},
                   {39, 78, "Dourados", P10},
                   {40, 78, "(67) 9999-0000", P10},
                   {40, 105, "333.333.333-33", P10},
               });
    for (int line = 41; line <= 48; ++line)
        EXPECT_TRUE(lines[line - 1].isEmpty()) << line;
}

TEST_F(FreightFixture, TombelhaPlacesEveryValueOfAnOrdinaryDocument)
{
    select({345});
    print(Impressao_Frete_CTRC_Tombelha);
    ASSERT_EQ(document().pages.size(), 1u);
    EXPECT_EQ(document().format.lines, 36);
    EXPECT_EQ(document().format.columns, 140);
    EXPECT_EQ(document().format.defaultPitch, P17);
    const QStringList lines = pageLines(0);
    ASSERT_EQ(lines.size(), 36);
    expectPage(lines, document().pages[0],
               {
                   {2, 120, "5353"},
                   {3, 120, "000345"},
                   {4, 120, "15/12/2025"},
                   {8, 12, "Frigorífico Varzelo Ltda"},
                   {8, 81, "Mercado Central"},
                   {9, 12, "Rua Sete 100"},
                   {9, 81, "Av. Brasil 2000"},
                   {10, 12, "Campo Grande"},
                   {10, 60, "MS"},
                   {10, 81, "Dourados"},
                   {10, 130, "MS"},
                   {11, 12, "123456"},
                   {11, 41, "11.111.111/0001-11"},
                   {11, 81, "654321"},
                   {11, 110, "22.222.222/0001-22"},
                   {13, 12, "Consignatária S.A."},
                   {14, 12, "Rua do Porto, 5"},
                   {15, 12, "Corumbá"},
                   {15, 60, "MS"},
                   {17, 50, "X"},          // a "BOL" receivable, sender pays
                   {20, 4, "1234,50"},     // right-aligned texts end one column before theirs
                   {20, 23, "300,46"},
                   {20, 39, "0,00"},       // fixed, whatever the SEC/CAT fee
                   {20, 52, "0,00"},       // fixed, whatever the toll
                   {20, 61, "20,50"},
                   {20, 72, "0,00"},
                   {20, 88, "330,96"},
                   {20, 104, "330,96"},
                   {20, 115, "12,0"},
                   {20, 127, "39,72"},
                   {23, 3, "Carnes resfriadas"},
                   {23, 25, "12"},
                   {23, 37, "CAIXAS"},
                   {23, 56, "1234,50"},
                   {23, 76, "98765,43"},
                   {25, 3, "004321"},
                   {28, 6, "Carga  frágil"},
               });
}

// Sender and recipient blocks by the party rules, for rural parties and for a
// typed delivery address, in both layouts.
TEST_F(FreightFixture, PartyBlocksFollowThePartyRules)
{
    struct Case {
        const char* layout;
        long long numero;
        std::vector<Expected> texts;
    };
    const std::vector<Case> cases = {
        // Rural sender and recipient; only the delivery address typed.
        {"Varzelo", 1234567,
         {{12, 11, "Fazenda Boa Vista"}, {13, 11, "Campo Grande"}, {13, 76, "MS"}, {14, 11, "555.555.555-55"},
          {15, 11, "28.123.456-7"}, {19, 11, "Estrada Rural, Km 5"}, {20, 11, "Dourados"}, {20, 76, "MS"},
          {21, 11, "77.777.777/0001-77"}, {22, 11, "28.999.888-1"},
          {24, 63, "Ponta Porã"}}},  // the registered city, not the property's
        {"Tombelha", 1234567,
         {{3, 120, "1234567"}, {9, 12, "Fazenda Boa Vista"}, {10, 12, "Campo Grande"}, {10, 60, "MS"},
          {11, 12, "28.123.456-7"}, {11, 41, "555.555.555-55"}, {9, 81, "Estrada Rural, Km 5"},
          {10, 81, "Dourados"}, {10, 130, "MS"}, {11, 80, "28.999.888-1"}, {11, 110, "77.777.777/0001-77"}}},
        // Ordinary recipient with the whole delivery address typed.
        {"Varzelo", 1003,
         {{19, 11, "Rua Entrega, 9"}, {20, 11, "Maracaju"}, {20, 76, "PR"}, {21, 11, "22.222.222/0001-22"},
          {22, 11, "654321"}, {24, 63, "Maracaju"}}},
        {"Tombelha", 1003,
         {{9, 81, "Rua Entrega, 9"}, {10, 81, "Maracaju"}, {10, 130, "PR"}, {11, 81, "654321"},
          {11, 110, "22.222.222/0001-22"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + " " + std::to_string(c.numero));
        select({c.numero});
        if (QByteArray(c.layout) == "Varzelo")
            print(Impressao_Frete_CTRC_Varzelo);
        else
            print(Impressao_Frete_CTRC_Tombelha);
        const QStringList lines = pageLines(0);
        for (const Expected& e : c.texts)
            EXPECT_TRUE(standsAt(lines, e.line, e.column, QString::fromUtf8(e.text)));
    }
}

// The mark of who pays: by QUEMPAGA in Varzelo; by the charge kind of the
// freight invoice's receivable and QUEMPAGA in Tombelha.
TEST_F(FreightFixture, WhoPaysMarkStandsInItsColumn)
{
    struct Case {
        const char* layout;
        const char* quemPaga;  // SQL value
        const char* invoice;   // the freight invoice, SQL value
        int kind;              // charge kind id of its receivable
        int line;
        int column;
    };
    const Case cases[] = {
        {"Varzelo", "0", "900", 2, 24, 12},     {"Varzelo", "null", "900", 2, 24, 12},
        {"Varzelo", "1", "900", 2, 24, 24},     {"Varzelo", "3", "900", 2, 24, 24},
        {"Tombelha", "0", "null", 2, 17, 24},   // no freight invoice: "AV"
        {"Tombelha", "3", "null", 2, 17, 30},   {"Tombelha", "0", "999", 2, 17, 24},  // no receivable
        {"Tombelha", "null", "900", 1, 17, 24}, {"Tombelha", "1", "900", 1, 17, 30},
        {"Tombelha", "0", "900", 2, 17, 50},    {"Tombelha", "3", "900", 2, 17, 57},
        {"Tombelha", "0", "900", 3, 17, 50},    // "av" is not "AV"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 quempaga %2 nota %3 especie %4")
                         .arg(c.layout, c.quemPaga, c.invoice)
                         .arg(c.kind)
                         .toStdString());
        sql(QStringLiteral("update velor_pec.frete_ctrc set quempaga = %1, sequencial_nota_saida_frete = %2"
                           " where numero_ctrc = 345;"
                           "update velor_fin.titulo_receber set id_especie_cobranca = %3 where sequencial_titulo_receber = 1;")
                .arg(c.quemPaga, c.invoice)
                .arg(c.kind));
        screen->AtualizaFretes();
        select({345});
        if (QByteArray(c.layout) == "Varzelo")
            print(Impressao_Frete_CTRC_Varzelo);
        else
            print(Impressao_Frete_CTRC_Tombelha);
        const QString expected = QString(c.column - 1, u' ') + u'X';
        const QString line = pageLines(0).value(c.line - 1);
        EXPECT_TRUE(line == expected || line.startsWith(expected + u' ')) << line.toStdString();
        EXPECT_EQ(line.count(u'X'), 1) << line.toStdString();
    }
}

// An invoice with receivables of two kinds: the first kind in order decides
// the box, whatever order the rows were written in.
TEST_F(FreightFixture, TwoChargeKindsMarkTheBoxOfTheFirstInOrder)
{
    sql(QStringLiteral("update velor_pec.frete_ctrc set quempaga = 0, sequencial_nota_saida_frete = 900"
                       " where numero_ctrc = 345;"
                       "insert into velor_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa,"
                       " id_especie_cobranca) values (3, 1, 1);"
                       "insert into velor_fin.relacionamento_titulo_receber (sequencial_titulo_receber,"
                       " sequencial_nota_saida) values (3, 900);"));
    EXPECT_EQ(EspecieCobrancaFrete(900), QStringLiteral("AV"));  // before "BOL", written first
    screen->AtualizaFretes();
    select({345});
    print(Impressao_Frete_CTRC_Tombelha);
    EXPECT_TRUE(standsAt(pageLines(0), 17, 24, QStringLiteral("X")));
}

// A right-aligned text wider than its column starts at column 1.
TEST_F(FreightFixture, RightAlignedTextTooLongStartsAtColumnOne)
{
    sql(QStringLiteral("update velor_pec.frete_ctrc set peso_frete = 123456789 where numero_ctrc = 345"));
    screen->AtualizaFretes();
    select({345});
    print(Impressao_Frete_CTRC_Tombelha);
    EXPECT_TRUE(standsAt(pageLines(0), 20, 1, QStringLiteral("123456789,00")));
}
