/*
 * Handles host-dialect statements at the token level. It classifies them, translates one statement
 * into text for the engine or the server, splits BEGIN...END blocks, parses calls and SET ROLE,
 * and refuses foreign parameter markers and password clauses. In translateTyped,
 * analyzeExpressions supplies per-token edits (text before, after or instead of a token) and
 * result columns. translateRange then walks the tokens in order, joining those edits with its own
 * rewrites of parameters, names, strings, division, and DECODE and CONCAT on the server. The
 * helpers skip Space and Comment tokens by index, so every position stays an index into the full
 * token list.
 */
#include "db/dialect/HostDialect.h"

#include "db/engine/Connection.h"
#include "db/engine/DatabaseError.h"
#include "db/dialect/HostExpressions.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace db::dialect {

namespace {

// Index of the next token that is neither blank nor comment, or -1.
int nextSolid(const std::vector<Token>& t, int from)
{
    for (int i = from; i < int(t.size()); ++i)
        if (t[i].kind != TokenKind::Space && t[i].kind != TokenKind::Comment)
            return i;
    return -1;
}

// The backward counterpart of nextSolid. A from of -1 returns -1 without reading any token.
int prevSolid(const std::vector<Token>& t, int from)
{
    for (int i = from; i >= 0; --i)
        if (t[i].kind != TokenKind::Space && t[i].kind != TokenKind::Comment)
            return i;
    return -1;
}

bool isWord(const Token& t, const char* word)
{
    // Only unquoted identifiers match, ignoring case; a quoted identifier never equals a keyword
    // here.
    return t.kind == TokenKind::Ident && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool isSymbol(const Token& t, const char* sym)
{
    return t.kind == TokenKind::Symbol && t.text == QLatin1String(sym);
}

std::vector<Token> solidTokens(const QString& sql)
{
    std::vector<Token> out;
    for (auto& t : tokenize(sql))
        if (t.kind != TokenKind::Space && t.kind != TokenKind::Comment)
            out.push_back(std::move(t));
    return out;
}

// Length of a dotted chain of plain identifiers starting at token i
// ("A", "A.B", "A.B.C"), in tokens; fills the upper-case dotted name.
int dottedChain(const std::vector<Token>& t, int i, QString* name)
{
    int n = 1;
    QString s = t[i].text.toUpper();
    // The chain stops at a dot that is not followed by a plain identifier. So A . B . "C" gives 3
    // tokens and the name "A.B".
    while (i + n + 1 < int(t.size()) && isSymbol(t[i + n], ".") && t[i + n + 1].kind == TokenKind::Ident) {
        s += u'.' + t[i + n + 1].text.toUpper();
        n += 2;
    }
    *name = s;
    return n;
}

} // namespace

QString firstWord(const QString& sql)
{
    // Strings, parameters and numbers before the first identifier or symbol are passed over. The
    // result is empty if there is none.
    for (const auto& t : tokenize(sql))
        if (t.kind == TokenKind::Ident || t.kind == TokenKind::Symbol)
            return t.text.toUpper();
    return {};
}

StatementKind classify(const QString& sql)
{
    const auto t = solidTokens(sql);
    if (t.empty())
        return StatementKind::Plain;
    // Only the first two solid tokens decide: BEGIN or DECLARE make a block, SET ROLE makes a role
    // change, and any other statement is plain.
    if (isWord(t[0], "BEGIN") || isWord(t[0], "DECLARE"))
        return StatementKind::Block;
    if (t.size() >= 2 && isWord(t[0], "SET") && isWord(t[1], "ROLE"))
        return StatementKind::SetRole;
    return StatementKind::Plain;
}

namespace {

// A quoted name that differs from its upper case can only meet a name
// written the same way: its letter case is spelt out after it, so that the
// engine, which compares names without regard to ASCII case, tells "Nome"
// from NOME. Result names and messages drop the spelling again.
QString caseExactIdentifier(const QString& quoted)
{
    const QString body = quoted.mid(1, quoted.size() - 2);
    const QString name = QString(body).replace(QLatin1String("\"\""), QLatin1String("\""));
    if (name == name.toUpper())
        return quoted;
    QString spelling;
    // For "Nome", the spelling is 0111, one digit per character of the unescaped name, with 1 for
    // a lower-case letter. The body keeps its doubled quotes.
    for (const QChar c : name)
        spelling += c.isLower() ? u'1' : u'0';
    return u'"' + body + QChar(kCaseMark) + spelling + u'"';
}

} // namespace

QString withoutCaseMarks(const QString& text)
{
    if (!text.contains(QChar(kCaseMark)))
        return text;
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        // Each mark is dropped together with the run of 0 and 1 digits that follows it.
        if (text[i] == QChar(kCaseMark)) {
            while (i + 1 < text.size() && (text[i + 1] == u'0' || text[i + 1] == u'1'))
                ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}

Translation translate(const QString& sql, const std::function<bool(const QString&)>& isRoutine)
{
    // The plain form, with no catalog, no ROWNUM counter source and the default target.
    return translateTyped(sql, isRoutine, {}, {});
}

namespace {

// The built-ins of the host dialect that the server schema velor_host
// defines, and the helpers the translation calls.
const QSet<QString>& serverBuiltins()
{
    static const QSet<QString> names = {
        "DECODE", "NVL", "NVL2", "ROUND", "TRUNC", "FLOOR", "CEIL", "MOD", "SIGN", "TO_CHAR", "TO_NUMBER",
        "TO_DATE", "INITCAP", "UPPER", "LOWER", "SUBSTR", "INSTR", "LPAD", "RPAD", "GREATEST", "LEAST", "CONCAT",
        "ADD_MONTHS", "LAST_DAY", "MONTHS_BETWEEN", "SYSDATE", "VELOR_NUMBER_TO_CHAR", "VELOR_AS_DATE",
        "VELOR_DATE_TEXT", "VELOR_DIVISOR", "VELOR_CHECKED_DATE", "VELOR_ROWNUM", "VELOR_ROWNUM_PASS",
        "VELOR_NEXTVAL", "VELOR_CURRVAL", "VELOR_TEXT", "LENGTH", "REPLACE", "LTRIM", "RTRIM", "VELOR_TRIM",
        "TRANSLATE"};
    return names;
}

// Calls of built-ins in text the translation wrote itself, qualified for the server.
QString qualifyGenerated(const QString& text)
{
    if (text.isEmpty())
        return text;
    // When the whole text is one built-in name, it becomes the qualified name. Otherwise each
    // upper-case NAME( that is a built-in is qualified, so "VELOR_DIVISOR(" becomes
    // "velor_host.velor_divisor(", and other names are left as they are.
    if (const QString whole = serverBuiltinName(text); !whole.isEmpty())
        return whole;  // a function name put in place of another
    static const QRegularExpression call(QStringLiteral("\\b([A-Z_][A-Z0-9_]*)\\("));
    QString out;
    qsizetype from = 0;
    for (auto it = call.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        const QString q = serverBuiltinName(m.captured(1));
        if (q.isEmpty())
            continue;
        out += text.mid(from, m.capturedStart(1) - from) + q;
        from = m.capturedEnd(1);
    }
    return out + text.mid(from);
}

} // namespace

QString serverBuiltinName(const QString& upperName)
{
    // Expects an upper-case name and gives an empty string for anything that is not a built-in.
    return serverBuiltins().contains(upperName) ? QStringLiteral("velor_host.") + upperName.toLower() : QString();
}

QString serverRoutineName(const QString& dottedName)
{
    const QString n = dottedName.toLower();
    const int dot = int(n.indexOf(u'.'));
    // Lower-cases the name, keeps the first dot and joins the rest with "__": "PKG.SUB.PROC"
    // becomes "pkg.sub__proc".
    return dot < 0 ? n : n.left(dot + 1) + n.mid(dot + 1).replace(u'.', QLatin1String("__"));
}

TypedTranslation translateTyped(const QString& sql, const std::function<bool(const QString&)>& isRoutine,
                                const CatalogFn& catalog, const std::function<int()>& nextCounter, Target target)
{
    const bool server = target == Target::Server;
    const auto t = tokenize(sql);
    ExpressionAnalysis analysis = analyzeExpressions(t, catalog, nextCounter, target);
    if (server) {
        // On the server, built-in calls in every edit text are qualified once, before any token is
        // emitted.
        for (auto* list : {&analysis.edits.before, &analysis.edits.after, &analysis.edits.replacement})
            for (QString& text : *list)
                text = qualifyGenerated(text);
    }
    const TokenEdits& edits = analysis.edits;
    TypedTranslation out;
    out.columns = std::move(analysis.columns);
    out.rownumCounters = analysis.rownumCounters;
    QHash<QString, int> paramIndex;  // lower-case name -> 1-based index
    const int first = nextSolid(t, 0);
    int last = prevSolid(t, int(t.size()) - 1);
    // Translation stops at last, so a final ';' is left out.
    if (last >= 0 && isSymbol(t[last], ";"))
        --last;  // a trailing ';' ends the statement; the engine needs none

    // The server wants a name for every subquery in FROM; the host does not.
    QSet<int> unnamedSubqueries;  // indexes of their closing parentheses
    // ROWNUM counts the rows of a subquery in FROM in the subquery's own
    // order: the server must not merge such a subquery into its outer query.
    QSet<int> fencedSubqueries;
    if (server) {
        static const QSet<QString> notAlias = {"WHERE", "ORDER", "GROUP", "UNION", "MINUS", "INTERSECT", "EXCEPT",
                                               "JOIN", "INNER", "LEFT", "RIGHT", "FULL", "CROSS", "ON", "CONNECT",
                                               "START", "HAVING", "FETCH", "FOR", "NATURAL", "USING"};
        // Only a '(' that follows FROM or JOIN and opens a SELECT or WITH counts. Its matching ')'
        // is found by counting depth.
        for (int i = 0; i < int(t.size()); ++i) {
            if (!isSymbol(t[i], "("))
                continue;
            const int prev = prevSolid(t, i - 1), next = nextSolid(t, i + 1);
            if (prev < 0 || next < 0 || !(isWord(t[prev], "FROM") || isWord(t[prev], "JOIN"))
                || !(isWord(t[next], "SELECT") || isWord(t[next], "WITH")))
                continue;
            int depth = 0, close = -1;
            for (int k = i; k < int(t.size()); ++k) {
                if (isSymbol(t[k], "("))
                    ++depth;
                else if (isSymbol(t[k], ")") && --depth == 0) {
                    close = k;
                    break;
                }
            }
            // Every such subquery is fenced as soon as the statement has any ROWNUM counter at
            // all, not only a subquery that uses ROWNUM.
            if (close >= 0 && !analysis.rownumCounters.isEmpty())
                fencedSubqueries.insert(close);
            const int after = close < 0 ? -1 : nextSolid(t, close + 1);
            // A subquery counts as named only if a quoted name or a non-keyword identifier follows
            // its ')' within the statement. Otherwise it gets the alias velor_subquery_ followed
            // by its ')' index.
            if (close >= 0 && (after < 0 || after > last
                               || !((t[after].kind == TokenKind::Ident && !notAlias.contains(t[after].text.toUpper()))
                                    || t[after].kind == TokenKind::QuotedIdent)))
                unnamedSubqueries.insert(close);
        }
    }

    // The text of tokens [from, to], translated.
    std::function<QString(int, int)> translateRange = [&](int from, int to) {
    QString s;
    const int last = to;
    for (int i = from; i <= last && i < int(t.size()); ++i) {
        const Token& tok = t[i];
        if (fencedSubqueries.contains(i))
            s += QLatin1String(" OFFSET 0");
        s += edits.before[i];
        // An edited token's replacement takes the place of every rewrite below.
        if (edits.replaced[i]) {
            s += edits.replacement[i];
            s += edits.after[i];
            continue;
        }
        // Only unqualified DECODE and CONCAT followed by '(' are rewritten. Commas are split only
        // at depth 1, so nested calls stay whole.
        if (server && tok.kind == TokenKind::Ident && (isWord(tok, "DECODE") || isWord(tok, "CONCAT"))
            && !(prevSolid(t, i - 1) >= 0 && isSymbol(t[prevSolid(t, i - 1)], "."))) {
            const int open = nextSolid(t, i + 1);
            if (open >= 0 && open <= last && isSymbol(t[open], "(")) {
                std::vector<int> commas;
                int depth = 0, close = -1;
                for (int k = open; k <= last; ++k) {
                    if (t[k].kind != TokenKind::Symbol)
                        continue;
                    if (t[k].text == QLatin1String("("))
                        ++depth;
                    else if (t[k].text == QLatin1String(")") && --depth == 0) {
                        close = k;
                        break;
                    } else if (t[k].text == QLatin1String(",") && depth == 1)
                        commas.push_back(k);
                }
                std::vector<QString> args;
                if (close > 0) {
                    int from = open + 1;
                    for (int c : commas) {
                        args.push_back(translateRange(from, c - 1).trimmed());
                        from = c + 1;
                    }
                    args.push_back(translateRange(from, close - 1).trimmed());
                }
                if (close > 0 && isWord(tok, "DECODE") && args.size() >= 3) {
                    // DECODE as CASE: its searches and results keep their own types.
                    s += QLatin1String("CASE");
                    size_t k = 1;
                    for (; k + 1 < args.size(); k += 2)
                        s += QStringLiteral(" WHEN velor_host.decode_eq(%1, %2) THEN %3").arg(args[0], args[k], args[k + 1]);
                    if (k < args.size())
                        s += QStringLiteral(" ELSE ") + args[k];
                    s += QLatin1String(" END");
                    // "decode(...)alias": the alias must not run into END.
                    if (close + 1 < int(t.size()) && t[close + 1].kind != TokenKind::Space
                        && t[close + 1].kind != TokenKind::Symbol)
                        s += u' ';
                    s += edits.after[close];
                    i = close;
                    continue;
                }
                // Only two-argument CONCAT is rewritten. Other argument counts fall through to the
                // ordinary token handling.
                if (close > 0 && isWord(tok, "CONCAT") && args.size() == 2) {
                    // CONCAT takes numbers and dates as the texts they convert to.
                    s += QStringLiteral("velor_host.concat(velor_host.velor_text(%1), velor_host.velor_text(%2))")
                             .arg(args[0], args[1]);
                    s += edits.after[close];
                    i = close;
                    continue;
                }
            }
        }
        switch (tok.kind) {
        case TokenKind::Ident: {
            const int prev = prevSolid(t, i - 1);
            const bool afterDot = prev >= 0 && isSymbol(t[prev], ".");
            if (!afterDot) {
                QString name;
                const int len = dottedChain(t, i, &name);
                // A dotted routine name gets "()" when no '(' follows, and the chain's remaining
                // tokens are passed over.
                if (len > 1 && isRoutine(name)) {
                    s += server ? serverRoutineName(name) : routineSqlName(name);
                    const int nx = nextSolid(t, i + len);
                    if (nx < 0 || nx > last || !isSymbol(t[nx], "("))
                        s += QLatin1String("()");
                    i += len - 1;
                    break;
                }
                if (len > 1 && (name.endsWith(QLatin1String(".NEXTVAL")) || name.endsWith(QLatin1String(".CURRVAL")))) {
                    // "S.NEXTVAL" becomes VELOR_NEXTVAL('S'), with the velor_host. prefix on the
                    // server, and the sequence name in upper case.
                    const QString sequence = name.section(u'.', 0, -2);
                    s += QStringLiteral("%1VELOR_%2('%3')")
                             .arg(server ? QStringLiteral("velor_host.") : QString(), name.section(u'.', -1), sequence);
                    i += len - 1;
                    break;
                }
                if (len == 1 && name == QLatin1String("SYSDATE")) {
                    const int nx = nextSolid(t, i + 1);
                    // A bare SYSDATE becomes a call. "SYSDATE(" is left to the rules below.
                    if (nx < 0 || nx > last || !isSymbol(t[nx], "(")) {
                        s += server ? QStringLiteral("velor_host.sysdate()") : QStringLiteral("SYSDATE()");
                        break;
                    }
                }
                // On the server, a built-in is qualified only when it is called. A bare DUAL
                // becomes velor_host.dual.
                if (server && len == 1) {
                    const int nx = nextSolid(t, i + 1);
                    const bool call = nx >= 0 && nx <= last && isSymbol(t[nx], "(");
                    const QString builtin = call ? serverBuiltinName(name) : QString();
                    if (!builtin.isEmpty()) {
                        s += builtin;
                        break;
                    }
                    if (!call && name == QLatin1String("DUAL")) {
                        s += QLatin1String("velor_host.dual");
                        break;
                    }
                }
                if (len == 1 && name == QLatin1String("MINUS")) {
                    s += QLatin1String("EXCEPT");
                    break;
                }
                // Only when DELETE is the first solid token and an identifier other than FROM
                // follows it.
                if (i == first && name == QLatin1String("DELETE")) {
                    // The host accepts "DELETE table WHERE ..." without FROM.
                    const int nx = nextSolid(t, i + 1);
                    s += tok.text;
                    if (nx >= 0 && t[nx].kind == TokenKind::Ident && !isWord(t[nx], "FROM"))
                        s += QLatin1String(" FROM");
                    break;
                }
            }
            // Unquoted names fold to upper case; the engine folds only ASCII.
            bool ascii = true;
            for (const QChar c : tok.text)
                ascii = ascii && c.unicode() < 0x80;
            if (server)
                s += ascii ? tok.text : tok.text.toLower();  // the server folds unquoted names to lower case
            else
                s += ascii ? tok.text : tok.text.toUpper();
            break;
        }
        case TokenKind::String:
            // The host database has no empty text: '' is NULL.
            s += tok.text == QLatin1String("''") ? QStringLiteral("NULL") : tok.text;
            break;
        case TokenKind::QuotedIdent:
            // quotedNames holds each quoted name unescaped, without its case spelling.
            out.quotedNames.insert(tok.text.mid(1, tok.text.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\"")));
            if (server) {
                // A quoted name in upper case is the unquoted name, which the
                // server keeps in lower case; any other keeps its spelling.
                const QString body = tok.text.mid(1, tok.text.size() - 2);
                // For example, "ABC" becomes "abc", while "Nome" keeps its spelling through
                // caseExactIdentifier.
                s += body == body.toUpper() ? u'"' + body.toLower() + u'"' : caseExactIdentifier(tok.text);
            } else {
                s += caseExactIdentifier(tok.text);
            }
            break;
        case TokenKind::Param: {
            const QString name = tok.text.mid(1);
            const QString key = name.toLower();
            // Names are matched without regard to case and numbered by first appearance: ":a ...
            // :B ... :A" gives $1, $2, $1 on the server, or ?1, ?2, ?1 otherwise. paramOrder keeps
            // the first spelling.
            int idx = paramIndex.value(key, 0);
            if (!idx) {
                out.paramOrder << name;
                idx = int(out.paramOrder.size());
                paramIndex.insert(key, idx);
            }
            s += (server ? u'$' : u'?') + QString::number(idx);
            break;
        }
        case TokenKind::Symbol:
            // Division of two whole numbers is exact on the host database.
            s += tok.text == QLatin1String("/") ? QStringLiteral("* 1.0 /") : tok.text;
            break;
        default:
            s += tok.text;
        }
        s += edits.after[i];
        if (unnamedSubqueries.contains(i))
            s += QStringLiteral(" velor_subquery_%1").arg(i);
    }
    return s;
    };
    out.sql = translateRange(0, last);
    return out;
}

void refuseForeignMarkers(const QString& hostSql)
{
    // The cheap text check skips tokenizing most statements. Only symbol tokens are refused, so a
    // '?' inside a string is left alone.
    if (!hostSql.contains(u'?') && !hostSql.contains(u'$') && !hostSql.contains(u'@'))
        return;
    const auto t = tokenize(hostSql);
    for (size_t i = 0; i < t.size(); ++i) {
        const auto& tok = t[i];
        if (tok.kind != TokenKind::Symbol
            || (tok.text != QLatin1String("?") && tok.text != QLatin1String("$") && tok.text != QLatin1String("@")))
            continue;
        QString marker = tok.text;
        // The error names the marker with the identifier or number right after it, such as "$1" or
        // "@x".
        if (i + 1 < t.size() && (t[i + 1].kind == TokenKind::Ident || t[i + 1].kind == TokenKind::Number))
            marker += t[i + 1].text;
        throw DatabaseError(
            QStringLiteral("ORA-00911: invalid character: \"%1\" is not a parameter (parameters are written :name)")
                .arg(marker),
            hostSql, 911);
    }
}

void refusePasswordStatements(const QString& hostSql)
{
    if (!hostSql.contains(QLatin1String("IDENTIFIED"), Qt::CaseInsensitive)
        && !hostSql.contains(QLatin1String("PASSWORD"), Qt::CaseInsensitive))
        return;
    const auto t = tokenize(hostSql);
    const int verb = nextSolid(t, 0);
    // Only CREATE or ALTER of a USER or ROLE is checked. In those, any IDENTIFIED or PASSWORD word
    // anywhere refuses the whole statement.
    if (verb < 0 || (!isWord(t[verb], "CREATE") && !isWord(t[verb], "ALTER")))
        return;
    const int object = nextSolid(t, verb + 1);
    if (object < 0 || (!isWord(t[object], "USER") && !isWord(t[object], "ROLE")))
        return;
    for (const Token& tok : t) {
        if (!isWord(tok, "IDENTIFIED") && !isWord(tok, "PASSWORD"))
            continue;
        // No part of the statement goes with the error: it holds the password.
        throw DatabaseError(QStringLiteral("ORA-01031: senhas não são aceitas em comandos SQL; crie logins e troque "
                                           "senhas com velor usuarios (por exemplo velor usuarios --db BANCO "
                                           "--criar LOGIN --empresas 1), que envia ao servidor só o verificador da "
                                           "senha."),
                            QString(), 1031);
    }
}

QStringList blockStatements(const QString& sql)
{
    const auto t = tokenize(sql);
    int begin = nextSolid(t, 0);
    if (begin < 0 || !isWord(t[begin], "BEGIN"))
        throw DatabaseError(QStringLiteral("PLS-00103: bloco anônimo não suportado"), sql);
    // The block ends at its last END (followed by an optional ';').
    int end = prevSolid(t, int(t.size()) - 1);
    if (end >= 0 && isSymbol(t[end], ";"))
        end = prevSolid(t, end - 1);
    // The last solid token, ignoring a final ';', must be END, and it must come after BEGIN.
    if (end <= begin || !isWord(t[end], "END"))
        throw DatabaseError(QStringLiteral("PLS-00103: Encountered the symbol \"end-of-file\""), sql);

    QStringList out;
    QString current;
    int depth = 0;
    // Splits at ';' outside parentheses: "BEGIN a; b; END;" gives "a" and "b". Each statement is
    // rebuilt from its token texts, spaces included, and empty statements are dropped.
    for (int i = begin + 1; i < end; ++i) {
        const Token& tok = t[i];
        if (isSymbol(tok, "("))
            ++depth;
        else if (isSymbol(tok, ")"))
            --depth;
        if (depth == 0 && isSymbol(tok, ";")) {
            if (!current.trimmed().isEmpty())
                out << current.trimmed();
            current.clear();
            continue;
        }
        current += tok.text;
    }
    // Text after the last ';' before END means a statement was left without its ';'.
    if (!current.trimmed().isEmpty())
        throw DatabaseError(QStringLiteral("PLS-00103: Encountered the symbol \"END\""), sql);
    return out;
}

bool parseCall(const QString& stmt, QString* name, QString* args)
{
    const auto all = tokenize(stmt);
    const int i = nextSolid(all, 0);
    if (i < 0 || all[i].kind != TokenKind::Ident)
        return false;
    QString n;
    const int len = dottedChain(all, i, &n);
    int j = nextSolid(all, i + len);
    // A bare name is a call with no arguments, for example "PKG.PROC". The name comes back in
    // upper case from dottedChain.
    if (j < 0) {
        *name = n;
        args->clear();
        return true;
    }
    if (!isSymbol(all[j], "("))
        return false;
    // Arguments run to the matching ')', which must end the statement.
    int depth = 0;
    QString a;
    for (int k = j; k < int(all.size()); ++k) {
        if (isSymbol(all[k], "("))
            ++depth;
        else if (isSymbol(all[k], ")")) {
            if (--depth == 0) {
                if (nextSolid(all, k + 1) >= 0)
                    return false;
                *name = n;
                *args = a.trimmed();
                return true;
            }
        }
        // k > j leaves out the opening '('. The closing one is never added, because the match
        // returns first.
        if (k > j)
            a += all[k].text;
    }
    return false;
}

bool parseSetRole(const QString& sql, QString* role, QString* password)
{
    auto t = solidTokens(sql);
    if (!t.empty() && isSymbol(t.back(), ";"))
        t.pop_back();
    // Only three solid tokens (SET ROLE r) or six (... IDENTIFIED BY p) are accepted, after a
    // final ';' is dropped.
    if (t.size() < 3 || !isWord(t[0], "SET") || !isWord(t[1], "ROLE"))
        return false;
    auto unquote = [](const Token& tok) {
        // A quoted role is unescaped and keeps its case, while an unquoted one is upper-cased.
        if (tok.kind == TokenKind::QuotedIdent)
            return tok.text.mid(1, tok.text.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
        return tok.text.toUpper();
    };
    if (t[2].kind != TokenKind::Ident && t[2].kind != TokenKind::QuotedIdent)
        return false;
    *role = unquote(t[2]);
    password->clear();
    if (t.size() == 3)
        return true;
    if (t.size() == 6 && isWord(t[3], "IDENTIFIED") && isWord(t[4], "BY")
        && (t[5].kind == TokenKind::Ident || t[5].kind == TokenKind::QuotedIdent
            || t[5].kind == TokenKind::Number)) {
        // Unquoted passwords are not case-sensitive on the host; keep as written.
        *password = t[5].kind == TokenKind::QuotedIdent ? unquote(t[5]) : t[5].text;
        return true;
    }
    return false;
}

QStringList parameterNames(const QString& sql)
{
    // Gives each parameter once, in order of first appearance, with the first spelling and
    // ignoring case. This is the same order paramOrder gets in translateTyped.
    QStringList names;
    QSet<QString> seen;
    for (const auto& tok : tokenize(sql)) {
        if (tok.kind != TokenKind::Param)
            continue;
        const QString name = tok.text.mid(1);
        if (!seen.contains(name.toLower())) {
            seen.insert(name.toLower());
            names << name;
        }
    }
    return names;
}

} // namespace db::dialect
