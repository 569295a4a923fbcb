// Road freight documents, with the rural properties that send and receive cattle.

#include "embedded/DemoGenerator.h"

#include <algorithm>

namespace embedded::demo {

// Road freight documents with their parties. Rural properties send and
// receive cattle; the freight's own invoice has receivables (see
// DemoReceivables.cpp). The first six are scripted: rural sender with an "AV"
// receivable; rural recipient with a typed delivery address and a "BOL"
// receivable; rural recipient without one and no receivable; no freight
// invoice, an observation with line breaks and no toll; printed; cancelled.
void Generator::freightDocuments()
{
    // Each property's id is 701 plus its loop index, and its owner's entity id is kept at that
    // same index in propertyOwners, so the freight rows below can find both from one drawn index.
    RawStatement property(m_db, "insert into velor_pec.propriedade_rural (id_propriedade, id_entidade, descricao, cep, "
                                "endereco, numero, inscricao, cnpj) values (?1,?2,?3,?4,?5,?6,?7,?8)");
    // With "insert or ignore", a zip code drawn twice keeps the street of its first row, while the
    // property still gets its own freshly drawn street.
    RawStatement cep(
        m_db,
        "insert or ignore into velor_fin.cep (cep, codigo_cidade, logradouro, bairro) values (?1,?2,?3,'Zona Rural')");
    // Grows with the number of loads: for example, 1000 loads give 12 + 5 = 17 properties.
    const int properties = 12 + m_opt.loads / 200;
    std::vector<long long> propertyOwners;
    for (int i = 0; i < properties; ++i) {
        const int city = m_rng.between(0, kCityCount - 1);
        const QString owner = personName();
        // The trade name is the owner's first word, as section(' ', 0, 0) gives the text before
        // the first space.
        const long long ownerId = entity(owner, owner.section(u' ', 0, 0), false, city);
        const QString zip = QStringLiteral("%1%2-%3")
                                .arg(kCities[city].cepPrefix)
                                .arg(m_rng.between(10, 99))
                                .arg(m_rng.between(100, 999));
        cep.bind(1, zip);
        cep.bind(2, city + 1);
        cep.bind(3, QStringLiteral("Estrada Vicinal, Km %1").arg(m_rng.between(2, 60)));
        cep.run();
        property.bind(1, 701 + i);
        property.bind(2, ownerId);
        // Farm names repeat once i passes kFarmNameCount, and the "- i+1" suffix keeps each
        // description distinct.
        property.bind(3, QStringLiteral("%1 - %2").arg(QString::fromUtf8(kFarmNames[i % kFarmNameCount])).arg(i + 1));
        property.bind(4, zip);
        property.bind(5, QStringLiteral("Estrada Vicinal, Km %1").arg(m_rng.between(2, 60)));
        property.bind(6, QStringLiteral("S/N"));
        property.bind(7, QStringLiteral("%1.%2.%3-%4")
                             .arg(m_rng.between(10, 99))
                             .arg(m_rng.between(100, 999))
                             .arg(m_rng.between(100, 999))
                             .arg(m_rng.between(0, 9)));
        // About three properties in ten get a CNPJ; the others bind an empty QString.
        property.bind(8, m_rng.chance(0.3) ? cnpj(m_rng) : QString());
        property.run();
        propertyOwners.push_back(ownerId);
    }

    RawStatement freight(m_db,
                         R"SQL(insert into velor_pec.frete_ctrc (sequencial_frete_ctrc, codigo_empresa, numero_ctrc,
 data_emissao, situacao, codigo_natureza_operacao, id_entidade_remetente, propriedade_rural_remetente,
 id_propriedade_remetente, id_entidade_destinatario, propriedade_rural_destinatario, id_propriedade_destinatario,
 endereco_destinatario, cidade_destinatario, uf_destinatario, id_entidade_consignatario, endereco_consignatario,
 cidade_consignatario, uf_consignatario, quempaga, codigo_natureza_carga, qtde_volumes, especie, peso_fatura,
 m3_litros, total_fatura, nota_saida_transportada, sequencial_nota_saida, peso_frete, valor_subtotal, valor_sec_cat,
 valor_despesas, valor_pedagio, valor_outros, valor_total, base_calculo, aliquota, valor_icms,
 codigo_situacao_tributaria, observacao, transportadora, codigo_motorista, codigo_equipamento, placa, placa_carreta,
 codigo_cidade_placa, codigo_cidade_coleta, codigo_cidade_entrega, sequencial_nota_saida_frete)
 values (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15,?16,?17,?18,?19,?20,?21,?22,?23,?24,?25,?26,?27,?28,?29,
 ?30,?31,?32,?33,?34,?35,?36,?37,?38,?39,?40,?41,?42,?43,?44,?45,?46,?47,?48,?49))SQL");
    // At least 24 rows, so the six scripted ones always fit: 30 loads give 24, 2000 give 1000, and
    // 20000 are capped at 5000.
    const int count = std::clamp(m_opt.loads / 2, 24, 5000);
    // Numbering is kept per company, indexed by company code 1 to 7, so each company's numbers
    // start at 1001; slot 0 is never used.
    long long number[8] = {0, 1000, 1000, 1000, 1000, 1000, 1000, 1000};
    for (int i = 0; i < count; ++i) {
        // The first six rows take script 0 to 5, and every later row has -1.
        const int script = i < 6 ? i : -1;
        const long long company = script >= 0 ? 1 : 1 + m_rng.between(0, kCompanyCount - 1);
        // Scripted rows all belong to company 1 and still advance its counter, even when scripts 0
        // and 1 then replace the number.
        long long ctrc = ++number[company];
        if (script == 0)
            ctrc = 345;  // short numbers print with leading zeros
        if (script == 1)
            ctrc = 1234567;
        // Scripted rows fall on the reference day itself; the others fall up to 60 days before it.
        const double day = m_reference - (script >= 0 ? 0 : m_rng.between(0, 60));
        const bool ruralSender = script == 0 || (script < 0 && m_rng.chance(0.35));
        const bool ruralRecipient = script == 1 || script == 2 || (script < 0 && m_rng.chance(0.2));
        const bool typedAddress = script == 1 || (script < 0 && m_rng.chance(0.3));
        // Both property indexes are drawn for every row, rural or not, so each row takes the same
        // draws here.
        const int senderProperty = m_rng.between(0, properties - 1);
        const int recipientProperty = m_rng.between(0, properties - 1);
        const Customer& customer = m_customers[size_t(m_rng.between(0, int(m_customers.size()) - 1))];
        const long long customerEntity = m_rng.between(1, int(m_customers.size()));  // customers' entities come first
        const int destCity = m_rng.between(0, kCityCount - 1);
        const double weight = round2(m_rng.range(800, 27000));
        const double invoiceTotal = round2(weight * m_rng.range(6, 18));
        // Values scale with weight: at 10000, the invoice total lies between 60000 and 180000, and
        // the freight subtotal between 800 and 2500.
        const double subtotal = round2(weight * m_rng.range(0.08, 0.25));
        const double secCat = round2(m_rng.range(0, 40));
        const double expenses = round2(m_rng.range(0, 120));
        // Script 3 has no toll: the column binds empty, and the total below counts it as 0.
        const OptD toll = script == 3 ? OptD() : OptD(round2(m_rng.range(0, 250)));
        const double others = m_rng.chance(0.2) ? round2(m_rng.range(10, 90)) : 0.0;
        // For example, 200 + 10 + 50 + 30 toll + 0 others gives 290.
        const double total = round2(subtotal + secCat + expenses + toll.value_or(0) + others);
        // The second chance is only drawn when the first fails, so 12 comes about 70% of the time,
        // and 7 and 0 about 15% each.
        const double rate = m_rng.chance(0.7) ? 12.0 : m_rng.chance(0.5) ? 7.0 : 0.0;
        // Scripts 4 and 5 force "I" and "C", and scripts 0 to 3 get "P"; random rows are "P" 60%,
        // "I" 30% and "C" 10%.
        const char* state = script == 4          ? "I"
                            : script == 5        ? "C"
                            : script >= 0        ? "P"
                            : m_rng.chance(0.6)  ? "P"
                            : m_rng.chance(0.75) ? "I"
                                                 : "C";
        // Needs at least one third-party vehicle, just as the customer draw above needs at least
        // one customer.
        const Vehicle& v = m_thirdVehicles[size_t(m_rng.between(0, int(m_thirdVehicles.size()) - 1))];
        // When no load invoices exist, chance is not drawn, because the || stops at the first
        // test.
        const OptI transported = m_loadInvoices.empty() || m_rng.chance(0.2)
                                     ? OptI()
                                     : OptI(m_loadInvoices[size_t(m_rng.between(0, int(m_loadInvoices.size()) - 1))]);
        // The freight's own invoice and its receivables.
        OptI freightInvoice;
        // Scripts 0, 1, 2, 4 and 5 always get an invoice, script 3 never does, and random rows get
        // one 85% of the time.
        if (script != 3 && (script >= 0 || m_rng.chance(0.85))) {
            // The id is taken as m_invoiceId + 1 before invoice() runs.
            freightInvoice = m_invoiceId + 1;
            invoice(0, 0, company, customer, day, total, "E", {}, 0);
            m_loadInvoices.pop_back();
            receivables(company, customer, ctrc, script, day, total, *freightInvoice);
        }
        // p walks through placeholders ?1 to ?49, so these binds must keep the statement's column
        // order.
        int p = 1;
        freight.bind(p++, i + 1);
        freight.bind(p++, company);
        freight.bind(p++, ctrc);
        // Issued 0.3 to 0.7 of a day after midnight, roughly 07:12 to 16:48, rounded to a whole
        // second.
        freight.bind(p++, wholeSecond(day + m_rng.range(0.3, 0.7)));
        freight.bind(p++, state);
        freight.bind(p++, m_rng.chance(0.8) ? 5353.0 : 6352.0);
        freight.bind(p++, ruralSender ? propertyOwners[size_t(senderProperty)] : customerEntity);
        freight.bind(p++, ruralSender ? OptI(1) : (m_rng.chance(0.5) ? OptI() : OptI(0)));
        freight.bind(p++, ruralSender ? OptI(701 + senderProperty) : OptI());
        // The recipient is the next customer after the sender, wrapping around: with 10 customers,
        // entity 10 gives 1 and entity 3 gives 4.
        freight.bind(p++, ruralRecipient ? propertyOwners[size_t(recipientProperty)]
                                         : 1 + customerEntity % int(m_customers.size()));
        freight.bind(p++, ruralRecipient ? OptI(1) : OptI());
        freight.bind(p++, ruralRecipient ? OptI(701 + recipientProperty) : OptI());
        freight.bind(p++, typedAddress ? QStringLiteral("%1, %2")
                                             .arg(QString::fromUtf8(word(kStreets, kStreetCount)))
                                             .arg(m_rng.between(10, 999))
                                       : QString());
        freight.bind(p++, typedAddress ? QString::fromUtf8(kCities[destCity].name) : QString());
        freight.bind(p++, typedAddress ? QString::fromUtf8(kCities[destCity].uf) : QString());
        const bool consignee = m_rng.chance(0.3);
        freight.bind(p++, consignee ? OptI(m_rng.between(1, int(m_customers.size()))) : OptI());
        freight.bind(p++, consignee ? QString::fromUtf8(word(kStreets, kStreetCount)) : QString());
        freight.bind(p++, consignee ? QString::fromUtf8(kCities[destCity].name) : QString());
        freight.bind(p++, consignee ? QString::fromUtf8(kCities[destCity].uf) : QString());
        // Scripts 1 and 2 give 1 and 3, and the other scripts give 0; random rows cycle 0, 1, 3 by
        // i % 3.
        freight.bind(p++, script >= 0 ? (script == 1   ? 1
                                         : script == 2 ? 3
                                                       : 0)
                                      : (i % 3 == 0   ? 0
                                         : i % 3 == 1 ? 1
                                                      : 3));
        // Rural senders always get nature 3, which makes the species "CABEÇAS"; other rows draw 1
        // to 5 and can also land on 3.
        const int nature = ruralSender ? 3 : 1 + m_rng.between(0, 4);
        freight.bind(p++, nature);
        freight.bind(p++, double(m_rng.between(1, 40)));
        freight.bind(p++, nature == 3 ? "CABEÇAS" : "CAIXAS");
        freight.bind(p++, weight);
        // For example, 9000 gives 30.
        freight.bind(p++, round2(weight / 300.0));
        freight.bind(p++, invoiceTotal);
        freight.bind(p++, m_rng.chance(0.5) ? OptI(m_rng.between(1000, 999999)) : OptI());
        freight.bind(p++, transported);
        freight.bind(p++, weight);
        freight.bind(p++, subtotal);
        freight.bind(p++, secCat);
        freight.bind(p++, expenses);
        freight.bind(p++, toll);
        freight.bind(p++, others);
        freight.bind(p++, total);
        // The base is the whole total only when taxed: at 12%, a total of 290 gives 34.8 tax; at
        // rate 0, both base and tax are 0.
        freight.bind(p++, rate > 0 ? total : 0.0);
        freight.bind(p++, rate);
        freight.bind(p++, round2(total * rate / 100));
        // The tax situation code follows the rate: 0 when taxed, 40 when the rate is 0.
        freight.bind(p++, rate > 0 ? 0 : 40);
        // Script 3 always gets the text with both \r\n and \n breaks; other rows get it 15% of the
        // time, padded text in half of the rest, and otherwise an empty string.
        freight.bind(p++, script == 3 || m_rng.chance(0.15)
                              ? QStringLiteral("Carga refrigerada a 0 grau.\r\nEntregar até as 14h.\nNão empilhar.")
                          : m_rng.chance(0.5) ? QStringLiteral("  Frete conforme tabela vigente.  ")
                                              : QString());
        freight.bind(p++, 2 + m_rng.between(0, 10));
        freight.bind(p++, v.driver);
        freight.bind(p++, v.code);
        freight.bind(p++, v.plate);
        freight.bind(p++, m_rng.chance(0.4) ? plate(m_rng) : QString());
        freight.bind(p++, 1 + m_rng.between(0, kCityCount - 1));
        freight.bind(p++, 1 + m_rng.between(0, kCityCount - 1));
        // Delivery uses the same city as the typed address and the consignee, shifted to a 1-based
        // code.
        freight.bind(p++, destCity + 1);
        // Empty when no freight invoice was created above.
        freight.bind(p++, freightInvoice);
        freight.run();
    }
    // Freight documents are the last step of run(), so progress stops at 99 here.
    progress(99);
}

}  // namespace embedded::demo
