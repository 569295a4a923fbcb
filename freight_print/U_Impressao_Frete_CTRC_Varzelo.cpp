/*
 * Fills the Varzelo freight form for the current document of Q_Fretes, mixing comp10 and comp17
 * pitches box by box. It splits the issue date into separate day, month and year boxes. It prints
 * the sender and recipient blocks built by the shared rules, the payer mark, the delivery city,
 * the cargo and value rows, the observation, and a carrier and driver block.
 * Impressao_Frete_CTRC_Varzelo passes it with the form's layout to the shared run.
 */
#include "U_Impressao_Frete_CTRC_Varzelo.h"

#include "FreightPrintRun.h"

#include "printkit/RDprint.h"

using printkit::TFonte;
using printkit::TFonteOpcao;

void ImprimirDocumentoVarzelo(TF_Fretes_CTRC& tela, LeiturasDaExecucao& leituras)
{
    db::Query& fr = tela.Q_Fretes();
    printkit::TRDprint& rd = tela.RDprint1();
    const TFonte c10 = TFonteOpcao::comp10;
    const TFonte c17 = TFonteOpcao::comp17;
    auto texto = [&](const char* campo) { return Texto(fr, QLatin1String(campo)); };
    auto mascara = [&](const char* campo, const char* m) {
        return Mascara(fr, QLatin1String(campo), QLatin1String(m));
    };

    rd.ImpF(6, 86, texto("CODIGO_NATUREZA_OPERACAO"), c10);
    // Texto gives a date as "dd/mm/yyyy", so characters 0–1, 3–4 and 6–9 are the day, month and
    // year. A null date gives "", and every piece prints empty.
    const QString emissao = texto("DATA_EMISSAO");
    rd.ImpF(8, 83, emissao.mid(0, 2), c10);
    rd.ImpF(8, 90, emissao.mid(3, 2), c10);
    rd.ImpF(8, 97, emissao.mid(6, 4), c10);

    const DadosParte remetente = DadosRemetente(tela, leituras);
    rd.ImpF(10, 11, texto("NOME_REMETENTE"), c10);
    rd.ImpF(12, 11, remetente.endereco, c10);
    rd.ImpF(13, 11, remetente.cidade, c10);
    rd.ImpF(13, 76, remetente.uf, c10);
    rd.ImpF(14, 11, remetente.cpfCnpj, c10);
    rd.ImpF(15, 11, remetente.inscricao, c10);

    // Unlike Tombelha, the recipient's registration stays at column 11 whether or not the
    // recipient is rural.
    const DadosParte destinatario = DadosDestinatario(tela, leituras);
    rd.ImpF(17, 11, texto("NOME_DESTINATARIO"), c10);
    rd.ImpF(19, 11, destinatario.endereco, c10);
    rd.ImpF(20, 11, destinatario.cidade, c10);
    rd.ImpF(20, 76, destinatario.uf, c10);
    rd.ImpF(21, 11, destinatario.cpfCnpj, c10);
    rd.ImpF(22, 11, destinatario.inscricao, c10);

    // QUEMPAGA 0 puts the X at column 12; any other value puts it at column 24. This layout
    // ignores the charge kind.
    const bool pago = fr.fieldByName(QStringLiteral("QUEMPAGA")).asInteger() == 0;
    rd.ImpF(24, pago ? 12 : 24, QStringLiteral("X"), c10);
    // The registered city, never the property's: a rural recipient without a
    // typed delivery city shows CID_DESTIN here.
    db::Field& cidadeEntrega = fr.fieldByName(QStringLiteral("CIDADE_DESTINATARIO"));
    rd.ImpF(24, 63, cidadeEntrega.isNull() ? texto("CID_DESTIN") : cidadeEntrega.asString(), c10);

    rd.ImpF(28, 1, texto("DESCRICAO_NATUREZA"), c17);
    rd.ImpF(28, 29, mascara("QTDE_VOLUMES", "0"), c10);
    rd.ImpF(28, 42, texto("ESPECIE"), c10);
    rd.ImpDireita(28, 71, mascara("PESO_FATURA", "0.00"), c10);
    // M3_LITROS goes through Texto rather than a mask, so it keeps the field's own text form, and
    // a null prints nothing.
    rd.ImpDireita(28, 83, texto("M3_LITROS"), c10);
    rd.ImpF(28, 86, mascara("NOTA_SAIDA_TRANSPORTADA", "000000"), c10);
    rd.ImpDireita(28, 130, mascara("TOTAL_FATURA", "0.00"), c10);

    rd.ImpDireita(32, 16, mascara("PESO_FRETE", "0.00"), c17);
    rd.ImpDireita(32, 35, mascara("VALOR_SUBTOTAL", "0.00"), c10);
    rd.ImpDireita(32, 47, mascara("VALOR_SEC_CAT", "0.00"), c17);
    rd.ImpDireita(32, 58, mascara("VALOR_DESPESAS", "0.00"), c17);
    rd.ImpDireita(32, 67, mascara("VALOR_PEDAGIO", "0.00"), c17);
    rd.ImpDireita(32, 76, mascara("VALOR_OUTROS", "0.00"), c17);
    rd.ImpDireita(32, 94, mascara("VALOR_TOTAL", "0.00"), c10);
    rd.ImpDireita(32, 110, mascara("BASE_CALCULO", "0.00"), c10);
    rd.ImpDireita(32, 119, mascara("ALIQUOTA", "0.0"), c10);
    rd.ImpDireita(32, 130, mascara("VALOR_ICMS", "0.00"), c10);

    // Observacao has already turned line breaks into blanks, so the text is sent without line
    // breaks.
    rd.ImpF(34, 82, Observacao(tela), c17);

    rd.ImpF(36, 10, texto("RAZAO_SOCIAL_TRANSPORTADORA"), c10);
    rd.ImpF(36, 78, texto("NOME_MOTORISTA"), c10);
    rd.ImpF(37, 10, texto("ENDERECO_TRANSPORTADORA"), c10);
    rd.ImpF(37, 78, texto("CNH_MOTORISTA"), c10);
    rd.ImpF(37, 105, texto("RG_MOTORISTA"), c10);
    rd.ImpF(38, 10, texto("CIDADE_TRANSPORTADORA"), c10);
    rd.ImpF(38, 78, texto("PLACA"), c10);
    rd.ImpF(38, 112, texto("PLACA_CARRETA"), c10);
    rd.ImpF(39, 10, texto("CGC_TRANSPORTADORA"), c10);
    rd.ImpF(39, 47, texto("TELEFONE_TRANSPORTADORA"), c10);
    rd.ImpF(39, 78, texto("CIDADE_PLACA"), c10);
    rd.ImpF(40, 78, texto("FONE_MOTORISTA"), c10);
    rd.ImpF(40, 105, texto("CPF_MOTORISTA"), c10);
}

void Impressao_Frete_CTRC_Varzelo(TF_Fretes_CTRC* const* FormRef)
{
    ExecutarImpressaoFretes(FormRef, FormularioVarzelo(), ImprimirDocumentoVarzelo);
}
