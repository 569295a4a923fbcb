/*
 * Fills the Tombelha freight form for the current document of Q_Fretes. It first gets the charge
 * kind through the run's cache and builds the sender and recipient blocks by the shared rules. It
 * then places the header, the parties, the consignee, the payer mark, the value row, the cargo
 * row, the transported invoice and the observation at fixed lines and columns of RDprint1.
 * Impressao_Frete_CTRC_Tombelha hands this function and the form's layout to the shared run.
 */
#include "U_Impressao_Frete_CTRC_Tombelha.h"

#include "FreightPrintRun.h"

#include "printkit/RDprint.h"

QString EspecieCobrancaFrete(double sequencialNotaFrete)
{
    // This is a batch of one invoice. An invoice without receivables is absent from the returned
    // hash, so value falls back to "AV".
    return EspeciesCobrancaFrete({sequencialNotaFrete}).value(sequencialNotaFrete, QStringLiteral("AV"));
}

int ColunaQuemPaga(const QString& especie, long long quemPaga)
{
    // Worked example: kind "AV" with QUEMPAGA 0 gives column 24, and with 1 gives 30. Any other
    // kind gives 50 for 0 and 57 otherwise.
    if (especie == QLatin1String("AV"))
        return quemPaga == 0 ? 24 : 30;
    return quemPaga == 0 ? 50 : 57;
}

void ImprimirDocumentoTombelha(TF_Fretes_CTRC& tela, LeiturasDaExecucao& leituras)
{
    db::Query& fr = tela.Q_Fretes();
    printkit::TRDprint& rd = tela.RDprint1();
    // On the first document of a run, this call reads the kinds of every selected document in one
    // query. Later documents reuse that result.
    const QString especie = leituras.especieCobranca(
        fr.fieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA_FRETE")).asFloat());

    auto texto = [&](const char* campo) { return Texto(fr, QLatin1String(campo)); };
    auto mascara = [&](const char* campo, const char* m) {
        return Mascara(fr, QLatin1String(campo), QLatin1String(m));
    };

    rd.ImpF(2, 120, texto("CODIGO_NATUREZA_OPERACAO"));
    rd.ImpF(3, 120, mascara("NUMERO_CTRC", "000000"));
    rd.ImpF(4, 120, texto("DATA_EMISSAO"));

    // Both blocks are built before any party line is printed. Each may reopen Q_PropriedadeRural
    // for a property id not yet read in this run.
    const DadosParte remetente = DadosRemetente(tela, leituras);
    const DadosParte destinatario = DadosDestinatario(tela, leituras);
    rd.ImpF(8, 12, texto("NOME_REMETENTE"));
    rd.ImpF(8, 81, texto("NOME_DESTINATARIO"));
    rd.ImpF(9, 12, remetente.endereco);
    rd.ImpF(9, 81, destinatario.endereco);
    rd.ImpF(10, 12, remetente.cidade);
    rd.ImpF(10, 60, remetente.uf);
    rd.ImpF(10, 81, destinatario.cidade);
    rd.ImpF(10, 130, destinatario.uf);
    rd.ImpF(11, 12, remetente.inscricao);
    rd.ImpF(11, 41, remetente.cpfCnpj);
    // The form's box for a producer's registration starts one column left.
    rd.ImpF(11, DestinatarioRural(fr) ? 80 : 81, destinatario.inscricao);
    rd.ImpF(11, 110, destinatario.cpfCnpj);

    rd.ImpF(13, 12, texto("NOME_CONSIGNATARIO"));
    rd.ImpF(14, 12, texto("ENDERECO_CONSIGNATARIO"));
    rd.ImpF(15, 12, texto("CIDADE_CONSIGNATARIO"));
    rd.ImpF(15, 60, texto("UF_CONSIGNATARIO"));

    rd.ImpF(17, ColunaQuemPaga(especie, fr.fieldByName(QStringLiteral("QUEMPAGA")).asInteger()), QStringLiteral("X"));

    const QString zero = QStringLiteral("0,00");
    rd.ImpDireita(20, 11, mascara("PESO_FRETE", "0.00"));
    rd.ImpDireita(20, 29, mascara("VALOR_SUBTOTAL", "0.00"));
    rd.ImpDireita(20, 43, zero);
    rd.ImpDireita(20, 56, zero);
    rd.ImpDireita(20, 66, mascara("VALOR_DESPESAS", "0.00"));
    rd.ImpDireita(20, 76, mascara("VALOR_OUTROS", "0.00"));
    rd.ImpDireita(20, 94, mascara("VALOR_TOTAL", "0.00"));
    rd.ImpDireita(20, 110, mascara("BASE_CALCULO", "0.00"));
    rd.ImpDireita(20, 119, mascara("ALIQUOTA", "0.0"));
    rd.ImpDireita(20, 132, mascara("VALOR_ICMS", "0.00"));

    rd.ImpF(23, 3, texto("DESCRICAO_NATUREZA"));
    rd.ImpF(23, 25, mascara("QTDE_VOLUMES", "0"));
    rd.ImpF(23, 37, texto("ESPECIE"));
    rd.ImpDireita(23, 63, mascara("PESO_FATURA", "0.00"));
    rd.ImpDireita(23, 84, mascara("TOTAL_FATURA", "0.00"));

    rd.ImpF(25, 3, mascara("NOTA_SAIDA_TRANSPORTADA", "000000"));

    rd.ImpF(28, 6, Observacao(tela));
}

void Impressao_Frete_CTRC_Tombelha(TF_Fretes_CTRC* const* FormRef)
{
    ExecutarImpressaoFretes(FormRef, FormularioTombelha(), ImprimirDocumentoTombelha);
}
