// Receivables of road freight documents.

#include "embedded/DemoGenerator.h"

namespace embedded::demo {

// Receivables of the freight's own invoice: none, one, or two instalments, of
// several charge kinds. Scripted documents: 0 one "AV" receivable; 1 one
// "BOL" receivable; 2 none.
void Generator::receivables(long long company, const Customer& customer, long long ctrc, int script, double day,
                            double total, long long freightInvoice)
{
    // Both statements are prepared on the first call and reused. m_titleId is pre-incremented, so
    // each receivable and its link row share a fresh id.
    if (!m_title) {
        m_title = std::make_unique<RawStatement>(
            m_db, "insert into velor_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_cliente, "
                  "id_especie_cobranca, numero_titulo, data_emissao, data_vencimento, valor) "
                  "values (?1,?2,?3,?4,?5,?6,?7,?8)");
        m_titleLink = std::make_unique<RawStatement>(
            m_db, "insert into velor_fin.relacionamento_titulo_receber (sequencial_titulo_receber, "
                  "sequencial_nota_saida) values (?1,?2)");
    }
    // Scripts 0 and 1 draw nothing from m_rng here, while script 2 still draws for kind.
    // Unscripted, kinds 1 and 2 both give one receivable, 3 gives two and 0 none.
    const int kinds = script == 2 ? 0 : script == 0 ? 1 : script == 1 ? 2 : m_rng.between(0, 3);
    const int kind = script == 0 ? 1 : script == 1 ? 2 : m_rng.chance(0.4) ? 1 : m_rng.between(2, 5);
    for (int k = 0; k < (kinds == 0 ? 0 : kinds == 3 ? 2 : 1); ++k) {
        m_title->bind(1, ++m_titleId);
        m_title->bind(2, company);
        m_title->bind(3, customer.code);
        // The second instalment shifts the charge kind by one, wrapping 5 to 1; for example, kind
        // 2 becomes 3.
        m_title->bind(4, k == 0 ? kind : 1 + (kind % 5));
        m_title->bind(5, QStringLiteral("%1/%2").arg(ctrc).arg(k + 1));
        m_title->bind(6, day);
        m_title->bind(7, day + 28 * (k + 1));
        // With two instalments, each takes half the total, rounded on its own, due 28 and 56 days
        // after day.
        m_title->bind(8, round2(total / (kinds == 3 ? 2 : 1)));
        m_title->run();
        m_titleLink->bind(1, m_titleId);
        m_titleLink->bind(2, freightInvoice);
        m_titleLink->run();
    }
}

}  // namespace embedded::demo
