// Stored routines of the embedded database. Package variables live in the
// connection's session state, so each connection has its own, as each
// session of a database server does.

#include "embedded/EmbeddedDatabase.h"
#include "embedded/Internal.h"

#include "db/embedded/SqliteConnection.h"
#include "db/engine/DatabaseError.h"

#include <QRegularExpression>

#include <map>
#include <memory>

namespace embedded {

namespace {

const QString kEmpresaVar = QStringLiteral("VELOR.PKG_VELOR.EMPRESA");
const QString kPendentesVar = QStringLiteral("VELOR_FIS.PKG_INCONSISTENCIA_CONTABIL.PENDENTES");
const QString kCacheVar = QStringLiteral("$EMBEDDED.STATEMENT_CACHE");

// Statements prepared once per connection for routines that run once per
// row of large results. Kept in the session state so that they are
// finalized with the connection (the engine closes the handle first and
// SQLite frees it when the last statement goes).
struct StatementCache {
    std::map<const char*, std::unique_ptr<RawStatement>> statements;
};
using StatementCachePtr = std::shared_ptr<StatementCache>;

} // namespace
} // namespace embedded

Q_DECLARE_METATYPE(embedded::StatementCachePtr)

namespace embedded {

namespace {

// The cached statement for `sql` (a string literal: its address is the key),
// reset and ready for binding.
RawStatement& cached(db::SqliteConnection& conn, const char* sql)
{
    QVariant& slot = conn.state().vars[kCacheVar];
    StatementCachePtr cache;
    if (slot.canConvert<StatementCachePtr>())
        cache = slot.value<StatementCachePtr>();
    if (!cache) {
        cache = std::make_shared<StatementCache>();
        slot = QVariant::fromValue(cache);
    }
    auto& st = cache->statements[sql];
    if (!st)
        st = std::make_unique<RawStatement>(conn.raw(), sql);
    else
        st->reset();
    return *st;
}

// Runs a cached one-value query; null when it returns no row.
QVariant scalar(db::SqliteConnection& conn, const char* sql, const QVariantList& args)
{
    RawStatement& st = cached(conn, sql);
    for (int i = 0; i < args.size(); ++i)
        st.bindVariant(i + 1, args.at(i));
    QVariant result;
    if (st.step())
        result = st.column(0);
    st.reset();
    return result;
}

QVariant arg(const QVariantList& args, int i)
{
    return i < args.size() ? args.at(i) : QVariant();
}

bool isBlank(const QVariant& v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}

// ---- VELOR

void setNlsParameters(db::SqliteConnection& conn, const QVariantList&)
{
    conn.state().dateLanguage = QStringLiteral("BRAZILIAN PORTUGUESE");
    conn.state().nlsDateFormat = QStringLiteral("DD/MM/YYYY");
}

void setEmpresa(db::SqliteConnection& conn, const QVariantList& args)
{
    const QVariant code = arg(args, 0);
    if (isBlank(code))
        conn.state().vars.remove(kEmpresaVar);
    else
        conn.state().vars.insert(kEmpresaVar, QVariant(static_cast<qlonglong>(code.toDouble())));
}

QVariant getEmpresa(db::SqliteConnection& conn, const QVariantList&)
{
    return conn.state().vars.value(kEmpresaVar);
}

// 1 when the connection's user holds a permission row for the company, else 0.
QVariant permissaoEmpresa(db::SqliteConnection& conn, const QVariantList& args)
{
    const QVariant code = arg(args, 0);
    if (isBlank(code))
        return 0;
    const QVariant found = scalar(conn,
                                  "select 1 from velor.usuario_empresa "
                                  "where usuario = ?1 and codigo_empresa = ?2",
                                  {conn.state().user.toUpper(), static_cast<qlonglong>(code.toDouble())});
    return found.isNull() ? 0 : 1;
}

// The text of an application error after its "ORA-nnnnn: " prefix, up to the
// next error line.
QString applicationDetail(const QString& raw)
{
    static const QRegularExpression re(QStringLiteral("ORA-2\\d{4}:\\s*([^\\n]*)"));
    const auto m = re.match(raw);
    return m.hasMatch() ? m.captured(1).trimmed() : raw;
}

// The user message for a raw error text: the first matching pattern by
// priority, else the raw text itself. Null stays null.
QVariant mensagemErro(db::SqliteConnection& conn, const QVariantList& args)
{
    const QVariant rawArg = arg(args, 0);
    if (rawArg.isNull())
        return {};
    const QString raw = rawArg.toString();
    if (raw.isEmpty())
        return {};
    const QVariant message = scalar(conn,
                                    "select mensagem from velor.mensagem_erro "
                                    "where lower(?1) like lower(padrao) "
                                    "order by prioridade, id_mensagem limit 1",
                                    {raw});
    if (message.isNull())
        return raw;
    QString text = message.toString();
    if (text.contains(QLatin1String("{detalhe}")))
        text.replace(QLatin1String("{detalhe}"), applicationDetail(raw));
    return text;
}

// ---- VELOR_FIS accounting

// Queues one reason of a failed posting in the session.
void queueInconsistency(db::SqliteConnection& conn, const QVariantMap& row)
{
    QVariantList pending = conn.state().vars.value(kPendentesVar).toList();
    pending << row;
    conn.state().vars.insert(kPendentesVar, pending);
}

QVariantMap inconsistency(const QVariant& empresa, const QVariant& data, const QVariant& chave,
                          const QVariant& especie, const QVariant& documento, const QString& descricao)
{
    return QVariantMap{{"codigo_empresa", empresa}, {"data", data},           {"chave", chave},
                       {"especie", especie},        {"documento", documento}, {"descricao_erro", descricao}};
}

// ADICIONA_INCONSISTENCIA(empresa, data, chave, especie, documento, descricao)
void adicionaInconsistencia(db::SqliteConnection& conn, const QVariantList& args)
{
    queueInconsistency(conn, inconsistency(arg(args, 0), arg(args, 1), arg(args, 2), arg(args, 3), arg(args, 4),
                                           arg(args, 5).toString()));
}

// Writes the queued reasons of the failed posting to the table. The queue is
// kept until zera_inconsistencia.
void gravaInconsistencia(db::SqliteConnection& conn, const QVariantList&)
{
    const QVariantList pending = conn.state().vars.value(kPendentesVar).toList();
    if (pending.isEmpty())
        return;
    RawStatement st(conn.raw(),
                    "insert into velor_fis.inconsistencia_contabilizacao "
                    "(codigo_empresa, data, chave, especie, documento, descricao_erro) "
                    "values (?1, ?2, ?3, ?4, ?5, ?6)");
    for (const QVariant& v : pending) {
        const QVariantMap row = v.toMap();
        st.bindVariant(1, row.value("codigo_empresa"));
        st.bindVariant(2, row.value("data"));
        st.bindVariant(3, row.value("chave"));
        st.bindVariant(4, row.value("especie"));
        st.bindVariant(5, row.value("documento"));
        st.bindVariant(6, row.value("descricao_erro"));
        st.run();
    }
}

void zeraInconsistencia(db::SqliteConnection& conn, const QVariantList&)
{
    conn.state().vars.remove(kPendentesVar);
}

// CONTABILIZAR(empresa, data, especie, documento, chave): the online posting.
// The embedded database has no chart of accounts, so a posting always ends in
// an application error marked CTB_ONLINE after queueing its reasons.
void contabilizar(db::SqliteConnection& conn, const QVariantList& args)
{
    const QVariant empresa = arg(args, 0), data = arg(args, 1), especie = arg(args, 2), documento = arg(args, 3),
                   chave = arg(args, 4);
    int reasons = 0;
    auto reason = [&](const QString& text) {
        queueInconsistency(conn, inconsistency(empresa, data, chave, especie, documento, text));
        ++reasons;
    };
    if (isBlank(empresa)
        || scalar(conn, "select 1 from velor_fis.empresa where codigo_empresa = ?1",
                  {static_cast<qlonglong>(empresa.toDouble())})
               .isNull())
        reason(QStringLiteral("Empresa %1 não cadastrada.").arg(empresa.toString()));
    if (isBlank(data) || data.toDouble() <= 0)
        reason(QStringLiteral("Data do lançamento não informada."));
    reason(QStringLiteral("Conta contábil não parametrizada para a espécie %1 na empresa %2.")
               .arg(especie.toString(), empresa.toString()));
    throw db::DatabaseError(
        QStringLiteral("ORA-20100: CTB_ONLINE - Contabilização on-line não realizada: %1 inconsistência(s).").arg(reasons),
        {}, 20100);
}

// ---- business functions

// The order's value: the sum of its items' quantity to invoice times unit
// price, rounded to cents per item; 0 for an order without items or unknown.
QVariant valorPedido(db::SqliteConnection& conn, const QVariantList& args)
{
    const QVariant order = arg(args, 0);
    if (isBlank(order))
        return {};
    return scalar(conn,
                  "select " VELOR_ORDER_VALUE " from velor_ven.item_pedido i where i.sequencial_pedido = ?1",
                  {static_cast<qlonglong>(order.toDouble())});
}

// The equipment's own description, else its fleet type, brand and model;
// null for an unknown code.
QVariant descricaoEquipamento(db::SqliteConnection& conn, const QVariantList& args)
{
    const QVariant code = arg(args, 0);
    if (isBlank(code))
        return {};
    return scalar(conn,
                  "select coalesce(nullif(trim(e.descricao), ''), "
                  "  nullif(trim(coalesce(t.descricao, '') || ' ' || coalesce(m.descricao, '') || ' ' || "
                  "  coalesce(mo.descricao, '')), ''), 'Equipamento ' || e.codigo_equipamento) "
                  "from velor_fro.equipamento e "
                  "left join velor_fro.tipo_frota t on t.codigo_tipo = e.codigo_tipo "
                  "left join velor_fro.marca m on m.codigo_marca = e.codigo_marca "
                  "left join velor_fro.modelo mo on mo.codigo_modelo = e.codigo_modelo "
                  "where e.codigo_equipamento = ?1",
                  {static_cast<qlonglong>(code.toDouble())});
}

// Description of a state code of an electronic invoice ("NF") or an
// outgoing invoice ("NS"); an unknown code comes back as itself, an empty
// one as null.
QVariant descricaoSituacao(db::SqliteConnection& conn, const QVariantList& args)
{
    const QVariant code = arg(args, 0);
    if (isBlank(code))
        return {};
    const QString kind = arg(args, 1).toString().trimmed().toUpper();
    const QVariant text = scalar(conn,
                                 "select descricao from velor_nfe.situacao_documento "
                                 "where tipo_documento = ?1 and situacao = ?2",
                                 {kind, code.toString().trimmed().toUpper()});
    return text.isNull() ? QVariant(code.toString()) : text;
}

// SET ROLE: the role must exist and have a stored password hash that the
// given password matches; a role without a hash accepts no password.
void checkRole(db::SqliteConnection& conn, const QString& role, const QString& password)
{
    RawStatement st(conn.raw(), "select sal, senha_hash from velor.papel where papel = ?1");
    st.bind(1, role.trimmed().toUpper());
    if (!st.step())
        throw db::DatabaseError(QStringLiteral("ORA-01924: papel '%1' não concedido ou inexistente").arg(role.toUpper()),
                                {}, 1924);
    const QString salt = st.column(0).toString();
    const QString hash = st.column(1).toString();
    if (!passwordMatches(salt, hash, password))
        throw db::DatabaseError(QStringLiteral("ORA-01979: senha ausente ou inválida para o papel '%1'").arg(role.toUpper()),
                                {}, 1979);
}

} // namespace

void installRoutines(db::SqliteConnection& conn)
{
    conn.registerProcedure(QStringLiteral("VELOR.SET_NLS_PARAMETERS"), setNlsParameters);
    conn.registerProcedure(QStringLiteral("VELOR.PKG_VELOR.SET_EMPRESA"), setEmpresa);
    conn.registerFunction(QStringLiteral("VELOR.PKG_VELOR.GET_EMPRESA"), 0, getEmpresa);
    conn.registerFunction(QStringLiteral("VELOR.PERMISSAO_EMPRESA"), 1, permissaoEmpresa);
    conn.registerFunction(QStringLiteral("VELOR.PKG_ERRO.MENSAGEM_ERRO"), 1, mensagemErro);
    // The session that owns hand-off rows (see velor.velor_session).
    conn.registerFunction(QStringLiteral("VELOR.SESSAO_ATUAL"), 0,
                          [](db::SqliteConnection& c, const QVariantList&) { return QVariant(c.state().sessionId); });

    conn.registerProcedure(QStringLiteral("VELOR_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA"),
                           gravaInconsistencia);
    conn.registerProcedure(QStringLiteral("VELOR_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA"),
                           zeraInconsistencia);
    conn.registerProcedure(QStringLiteral("VELOR_FIS.PKG_INCONSISTENCIA_CONTABIL.ADICIONA_INCONSISTENCIA"),
                           adicionaInconsistencia);
    conn.registerProcedure(QStringLiteral("VELOR_FIS.PKG_CONTABILIZACAO.CONTABILIZAR"), contabilizar);

    conn.registerFunction(QStringLiteral("VELOR_VEN.VALOR_PEDIDO"), 1, valorPedido);
    conn.registerFunction(QStringLiteral("VELOR_FRO.DESCRICAO_EQUIPAMENTO"), 1, descricaoEquipamento);
    conn.registerFunction(QStringLiteral("VELOR_NFE.DESCRICAO_SITUACAO"), 2, descricaoSituacao);

    conn.setRoleCheck(checkRole);
}

} // namespace embedded
