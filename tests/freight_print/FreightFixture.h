/*
 * Sets up an in-memory database, adopted into the default session under the name "Data_Base", and
 * seeds it with one freight document plus four copies of it with changed columns. It then builds a
 * headless screen over company 1 and one issue day, lists the documents, and intercepts modal
 * preview dialogs so each print run returns without user input. Tests select documents by number,
 * call a print routine with the screen as its form, and read the resulting document or its
 * per-page text dump. TearDown releases the screen, then the database, then the connection, in the
 * reverse order of SetUp.
 */
#pragma once

// A small freight list over an in-memory embedded database adopted as
// "Data_Base", the widget-free host screen on it, and the pages of the last
// print run as text.
//
// Documents of company 1, issued 15/12/2025:
//   345     ordinary sender and recipient, no delivery address typed; a "BOL"
//           receivable; no toll; an observation with line breaks
//   1234567 rural sender (property 701) and rural recipient (property 702)
//           with only the delivery address typed; no freight invoice
//   1003    ordinary recipient with the whole delivery address typed; an
//           "AV" receivable
//   1004    printed ("I");  1005 cancelled ("C")

#include "../support/QtPrinters.h"

#include "HeadlessFreightScreen.h"

#include "db/engine/Connection.h"
#include "db/dataset/Database.h"
#include "db/dataset/Session.h"
#include "embedded/EmbeddedDatabase.h"
#include "printkit/TextDump.h"

#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

class FreightFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto conn = embedded::openMemoryDatabase();
        // The raw pointer is taken before the connection is moved into the session, and `sql()`
        // keeps using it afterwards.
        m_conn = conn.get();
        m_handle = db::Session::defaultSession().adoptConnection(std::move(conn));
        m_db = std::make_unique<db::Database>();
        // The name must match the one queries open by, as `db::Query(QStringLiteral("Data_Base"))`
        // does in the tests.
        m_db->setDatabaseName("Data_Base");
        m_db->setHandle(m_handle);
        seed();

        screen = std::make_unique<host::HeadlessFreightScreen>();
        screen->empresa = 1;
        // Every seeded document has data_emissao 46006.5, which falls inside [46006,
        // 46006.999988], so all five are in range.
        screen->dataInicial = 46006;         // 15/12/2025 00:00
        screen->dataFinal = 46006.999988;    // 15/12/2025 23:59:59
        // All three situations are on, so the printed 1004 ("I") and the cancelled 1005 ("C") are
        // listed too.
        screen->pendentes = screen->impressos = screen->cancelados = true;
        // These counters let tests check how often the list is re-opened and scrolled during a
        // run.
        screen->Q_FretesAfterOpen = [this](db::Query&) { ++listOpened; };
        screen->Q_FretesAfterScroll = [this](db::Query&) { ++listScrolled; };
        // The callback is deferred with a zero-delay timer so that it runs inside the dialog's
        // modal event loop, where the dialog can be inspected. `done(0)` then ends that loop so
        // the print routine returns.
        screen->RDprint1().setModalHook([this](QDialog& d) {
            ++previews;
            QTimer::singleShot(0, &d, [this, &d] {
                if (onPreview)
                    onPreview(d);
                d.done(0);
            });
        });
        // Loads the list now, so tests can select documents without refreshing first.
        screen->AtualizaFretes();
    }

    void TearDown() override
    {
        // The screen goes first because its queries run on the database and connection released
        // after it.
        screen.reset();
        m_db.reset();
        db::Session::defaultSession().closeConnection(m_handle);
    }

    // Runs directly on the connection, bypassing the dataset layer; one string may hold several
    // statements, as the seed shows.
    void sql(const QString& text) { m_conn->exec(text); }

    // A copy of document `from` (by sequence) under a new sequence, with
    // `changes` (an UPDATE's SET list) applied.
    void copyDocument(int from, int to, const QString& changes)
    {
        // Copying the whole row through a temp table carries every column over. `changes` follows
        // a comma, so it must be a non-empty SET list.
        sql(QStringLiteral("create temp table copia as select * from velor_pec.frete_ctrc where sequencial_frete_ctrc = %1;"
                           "update copia set sequencial_frete_ctrc = %2, %3;"
                           "insert into velor_pec.frete_ctrc select * from copia; drop table copia;")
                .arg(from)
                .arg(to)
                .arg(changes));
    }

    void select(const QList<long long>& numbers)
    {
        // `selecionarPorNumero` returns the requested numbers that are not in the current list.
        const QList<long long> missing = screen->selecionarPorNumero(numbers);
        ASSERT_TRUE(missing.isEmpty()) << missing.size() << " number(s) not in the list";
    }

    template <typename Routine>
    void print(Routine routine)
    {
        // The routines take a pointer to a form pointer, so the screen is passed through a local
        // pointer to its TF_Fretes_CTRC base.
        TF_Fretes_CTRC* form = screen.get();
        routine(&form);
    }

    // Returns the document of the last run by reference; the next print replaces what it shows.
    const printkit::Document& document() { return screen->RDprint1().documento(); }

    // Lines of a page of the text dump (0-based page).
    QStringList pageLines(int page)
    {
        // Pages of the dump are separated by a form feed and newline. A page index past the end
        // gives an empty list.
        const QStringList pages = printkit::textDump(document()).split(QStringLiteral("\f\n"));
        if (page >= pages.size())
            return {};
        QStringList lines = pages[page].split(u'\n');
        lines.removeLast();  // after the last line's "\n"
        return lines;
    }

    std::unique_ptr<host::HeadlessFreightScreen> screen;
    // Optional; when set, it receives each preview dialog before the dialog is closed.
    std::function<void(QDialog&)> onPreview;
    int previews = 0;
    int listOpened = 0;
    int listScrolled = 0;

private:
    void seed()
    {
        // Document 345 points at freight invoice 900, whose receivable 1 has charge kind 2
        // ("BOL"). Kind 3, a lowercase "av", exists only for tests that change the receivable's
        // kind. The observation mixes CR LF and LF with surrounding spaces.
        sql(QStringLiteral(u"insert into velor_fis.empresa (codigo_empresa, razao_social) values (1, 'Varzelo Alimentos');"
                           "insert into velor_fin.cidade (codigo_cidade, descricao, uf) values"
                           " (1, 'Campo Grande', 'MS'), (2, 'Dourados', 'MS');"
                           "insert into velor_fin.cep (cep, codigo_cidade) values ('79000-000', 1), ('79800-000', 2);"
                           "insert into velor_pec.natureza_carga (codigo_natureza_carga, descricao) values (1, 'Carnes resfriadas');"
                           "insert into velor_fin.especie_cobranca (id_especie_cobranca, tipo, descricao) values"
                           " (1, 'AV', 'À vista'), (2, 'BOL', 'Boleto'), (3, 'av', 'à vista, minúsculas');"
                           "insert into velor_ven.entidade (id_entidade, nome, endereco, numero, cidade, uf, cpf_cnpj, rg_inscricao, fone) values"
                           " (10, 'Frigorífico Varzelo Ltda', 'Rua Sete', '100', 'Campo Grande', 'MS', '11.111.111/0001-11', '123456', null),"
                           " (20, 'Mercado Central', 'Av. Brasil', '2000', 'Dourados', 'MS', '22.222.222/0001-22', '654321', null),"
                           " (30, 'Consignatária S.A.', null, null, null, null, null, null, null),"
                           " (40, 'José Motorista', null, null, null, null, '333.333.333-33', '4444444', '(67) 9999-0000'),"
                           " (50, 'Pedro Dono', null, null, null, null, '555.555.555-55', null, null),"
                           " (60, 'Produtor Destino', 'Linha Sete', 'S/N', 'Ponta Porã', 'MS', '888.888.888-88', '999', null);"
                           "insert into velor_pec.propriedade_rural (id_propriedade, id_entidade, descricao, cep, endereco, numero, inscricao, cnpj) values"
                           " (701, 50, 'Fazenda Boa Vista', '79000-000', 'Estrada A', 'Km 3', '28.123.456-7', null),"
                           " (702, 50, 'Sítio Alegre', '79800-000', 'Estrada B', 'Km 9', '28.999.888-1', '77.777.777/0001-77');"
                           "insert into velor_ven.transportadora (sequencial_transportadora, razao_social, endereco, numero, cidade, cgc, telefone) values"
                           " (5, 'Transportes Rápidos', 'Rod. BR-163', '12', 'Campo Grande', '66.666.666/0001-66', '(67) 3333-4444');"
                           "insert into velor_rh.funcionario (codigo_funcionario, id_entidade, nome, cnh) values (7, 40, 'José Motorista', '01234567890');"
                           "insert into velor_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, id_especie_cobranca) values (1, 1, 2), (2, 1, 1);"
                           "insert into velor_fin.relacionamento_titulo_receber (sequencial_titulo_receber, sequencial_nota_saida) values (1, 900), (2, 901);"
                           "insert into velor_pec.frete_ctrc (sequencial_frete_ctrc, codigo_empresa, numero_ctrc, data_emissao, situacao,"
                           " codigo_natureza_operacao, id_entidade_remetente, id_entidade_destinatario, id_entidade_consignatario,"
                           " endereco_consignatario, cidade_consignatario, uf_consignatario, quempaga, codigo_natureza_carga,"
                           " qtde_volumes, especie, peso_fatura, m3_litros, total_fatura, nota_saida_transportada, peso_frete,"
                           " valor_subtotal, valor_sec_cat, valor_despesas, valor_pedagio, valor_outros, valor_total, base_calculo,"
                           " aliquota, valor_icms, observacao, transportadora, codigo_motorista, placa, placa_carreta,"
                           " codigo_cidade_placa, sequencial_nota_saida_frete) values"
                           " (1, 1, 345, 46006.5, 'P', 5353, 10, 20, 30, 'Rua do Porto, 5', 'Corumbá', 'MS', 0, 1,"
                           "  12, 'CAIXAS', 1234.5, 4.5, 98765.43, 4321, 1234.5,"
                           "  300.456, 10, 20.5, null, 0, 330.96, 330.96, 12, 39.72, '  Carga' || char(13, 10) || 'frágil' || char(10) || ' ',"
                           "  5, 7, 'ABC1D23', 'XYZ9K87', 2, 900);"));
        // 1234567 swaps in entity 50 with property 701 as sender and entity 60 with property 702
        // as recipient, and drops the consignee and the freight invoice.
        copyDocument(1, 2,
                     QStringLiteral("numero_ctrc = 1234567, propriedade_rural_remetente = 1, id_propriedade_remetente = 701,"
                                    " id_entidade_remetente = 50, id_entidade_destinatario = 60, propriedade_rural_destinatario = 1,"
                                    " id_propriedade_destinatario = 702, endereco_destinatario = 'Estrada Rural, Km 5',"
                                    " quempaga = 3, sequencial_nota_saida_frete = null, id_entidade_consignatario = null,"
                                    " endereco_consignatario = null, cidade_consignatario = null, uf_consignatario = null"));
        // 1003 uses invoice 901, whose receivable 2 has kind 1 ("AV").
        copyDocument(1, 3,
                     QStringLiteral("numero_ctrc = 1003, endereco_destinatario = 'Rua Entrega, 9', cidade_destinatario = 'Maracaju',"
                                    " uf_destinatario = 'PR', quempaga = 1, sequencial_nota_saida_frete = 901"));
        // 1004 and 1005 differ from 345 only in number and situation, so only the situation boxes
        // tell them apart.
        copyDocument(1, 4, QStringLiteral("numero_ctrc = 1004, situacao = 'I'"));
        copyDocument(1, 5, QStringLiteral("numero_ctrc = 1005, situacao = 'C'"));
    }

    db::Connection* m_conn = nullptr;
    db::ConnectionHandle m_handle = nullptr;
    // Kept so queries can open by the name "Data_Base" while the fixture lives.
    std::unique_ptr<db::Database> m_db;
};

// A text expected on a page: the line, the first column it occupies, the text
// and its pitch.
struct Expected {
    int line;
    int column;
    const char* text;
    // Cpi17 is the default pitch, so cases list only the texts printed at Cpi10.
    printkit::Pitch pitch = printkit::Pitch::Cpi17;
};

// True when the dump shows `text` starting exactly at `column` of `line`.
inline ::testing::AssertionResult standsAt(const QStringList& lines, int line, int column, const QString& text)
{
    // Line numbers are 1-based, as on the form.
    if (line < 1 || line > lines.size())
        return ::testing::AssertionFailure() << "no line " << line;
    const QString& row = lines[line - 1];
    // The text must begin a word: either it is at column 1 or the character before it is a space.
    // For example, in row "ab X", "X" at column 4 passes because `row.at(2)` is a space, while "b"
    // at column 2 fails.
    const bool starts = column == 1 || (row.size() >= column - 1 && row.at(column - 2) == u' ');
    // Only the start is bounded; a text followed by more characters on the row still matches.
    if (row.mid(column - 1, text.size()) == text && starts)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "line " << line << " is \"" << row.toStdString() << "\", expected \""
                                         << text.toStdString() << "\" from column " << column;
}
