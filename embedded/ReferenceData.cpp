// Rows every embedded database starts with, demo data or not.

#include "embedded/Internal.h"

#include "db/embedded/SqliteConnection.h"

namespace embedded {

namespace {

// Error message patterns, tried by ascending priority. A pattern is a LIKE
// pattern over the raw error text (case-insensitive for ASCII letters).
// "{detalhe}" in a message stands for the text of an application error
// after its "ORA-nnnnn: " prefix.
const char* const kMessages = R"SQL(
insert or ignore into velor.mensagem_erro (id_mensagem, padrao, mensagem, prioridade) values
 (1, '%UNIQUE constraint failed%', 'Registro já cadastrado. Verifique os dados informados.', 10),
 (2, '%ORA-00001%', 'Registro já cadastrado. Verifique os dados informados.', 10),
 (3, '%no such table%', 'Tabela ou visão inexistente no banco de dados. Comunique o suporte do sistema.', 10),
 (4, '%ORA-00942%', 'Tabela ou visão inexistente no banco de dados. Comunique o suporte do sistema.', 10),
 (5, '%no such column%', 'Coluna inexistente no banco de dados. Comunique o suporte do sistema.', 10),
 (6, '%ORA-00904%', 'Coluna inexistente no banco de dados. Comunique o suporte do sistema.', 10),
 (7, '%no such function%', 'Função inexistente no banco de dados. Comunique o suporte do sistema.', 10),
 (8, '%NOT NULL constraint failed%', 'Campo obrigatório não informado.', 10),
 (9, '%ORA-01400%', 'Campo obrigatório não informado.', 10),
 (10, '%FOREIGN KEY constraint failed%', 'Registro relacionado a outros cadastros. Operação não permitida.', 10),
 (11, '%ORA-02291%', 'Registro relacionado não encontrado. Operação não permitida.', 10),
 (12, '%ORA-02292%', 'Registro relacionado a outros cadastros. Operação não permitida.', 10),
 (13, '%database is locked%', 'Banco de dados ocupado por outro processo. Tente novamente em instantes.', 10),
 (14, '%ORA-00054%', 'Registro bloqueado por outro usuário. Tente novamente em instantes.', 10),
 (15, '%readonly database%', 'O banco de dados está aberto somente para leitura.', 10),
 (16, '%syntax error%', 'Erro de sintaxe no comando SQL. Comunique o suporte do sistema.', 20),
 (17, '%ORA-00933%', 'Erro de sintaxe no comando SQL. Comunique o suporte do sistema.', 20),
 (18, '%ORA-01017%', 'Usuário ou senha inválidos.', 10),
 (19, '%ORA-01979%', 'Senha do papel de acesso ausente ou inválida. Comunique o suporte do sistema.', 10),
 (20, '%ORA-01924%', 'Papel de acesso não concedido ou inexistente. Comunique o suporte do sistema.', 10),
 (21, '%ORA-01476%', 'Divisão por zero.', 10),
 (22, '%ORA-01403%', 'Nenhum registro encontrado.', 10),
 (23, '%ORA-20___:%', '{detalhe}', 90);
)SQL";

// Descriptions of document states: "NF" electronic invoice, "NS" outgoing
// invoice.
const char* const kStates = R"SQL(
insert or ignore into velor_nfe.situacao_documento (tipo_documento, situacao, descricao) values
 ('NF', 'A', 'Autorizada'),
 ('NF', 'C', 'Cancelada'),
 ('NF', 'D', 'Denegada'),
 ('NF', 'E', 'Enviada - aguardando retorno'),
 ('NF', 'I', 'Inutilizada'),
 ('NF', 'P', 'Pendente de transmissão'),
 ('NF', 'R', 'Rejeitada'),
 ('NS', 'A', 'Ativa'),
 ('NS', 'C', 'Cancelada'),
 ('NS', 'D', 'Com divergência'),
 ('NS', 'E', 'Emitida'),
 ('NS', 'I', 'Impressa'),
 ('NS', 'P', 'Pendente');
)SQL";

// The document models, the VELOR_USER role with no salt or hash, and configuration row 1. The load
// figures pick freight documents by code '57', not by id 4, so the ids here are not read there.
// Because every insert is "or ignore", a role or configuration row that already exists keeps its
// edited values.
const char* const kModels = R"SQL(
insert or ignore into velor_fis.modelo_documento_efd (id_modelo_documento_efd, codigo_modelo_documento, descricao) values
 (1, '01', 'Nota Fiscal'),
 (2, '04', 'Nota Fiscal de Produtor'),
 (3, '55', 'Nota Fiscal Eletrônica'),
 (4, '57', 'Conhecimento de Transporte Eletrônico'),
 (5, '65', 'Nota Fiscal de Consumidor Eletrônica'),
 (6, '08', 'Conhecimento de Transporte Rodoviário de Cargas');
insert or ignore into velor.papel (papel, descricao, sal, senha_hash)
 values ('VELOR_USER', 'Acesso das aplicações Velor', null, null);
insert or ignore into velor.config_velor (id_config, ordem_carregamento_romaneio, nome_sistema, codigo_empresa_padrao, dias_historico_carga)
 values (1, 1, 'Velor - Sistemas Corporativos', 1, 400);
)SQL";

} // namespace

// Each insert carries fixed keys and uses "or ignore". Running it again on a seeded database
// therefore adds nothing and overwrites nothing, which is what makes it safe to call on every
// database.
void seedReferenceData(db::SqliteConnection& conn)
{
    // Patterns are tried by ascending priority, so the syntax patterns at 20 come after the 10s
    // and the catch-all at 90 comes last. In LIKE, "_" matches one character. So "ORA-20001:
    // Cliente bloqueado" matches pattern 23, and "{detalhe}" becomes "Cliente bloqueado". The same
    // text would match no earlier pattern unless it also contained one of their phrases.
    conn.exec(QString::fromUtf8(kMessages));
    // For both document types, 'C' is the cancelled state. The load figures test situacao = 'C' to
    // count a cancelled outgoing invoice as 0.
    conn.exec(QString::fromUtf8(kStates));
    // One exec call runs this whole script, which spans the velor_fis and velor schemas in three
    // inserts.
    conn.exec(QString::fromUtf8(kModels));
}

} // namespace embedded
