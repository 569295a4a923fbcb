/*
 * Splits host-dialect SQL into a flat token list that keeps every character, so joining the
 * tokens' text rebuilds the input, and uses it to hide passwords. secretSpans finds, after each
 * IDENTIFIED BY, the tokens up to that statement's ';'. maskSecrets replaces those spans in the
 * statement itself. maskSecretsIn also hides, in a message about the statement, any fragment of
 * those spans that the message quotes on its own. Both return the text untouched when it lacks the
 * word IDENTIFIED.
 */
#include "db/engine/HostTokens.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <utility>

namespace db::dialect {

namespace {

bool isIdentStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool isIdentPart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

bool isWord(const Token& t, const char* word)
{
    return t.kind == TokenKind::Ident && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool isSymbol(const Token& t, const char* sym)
{
    return t.kind == TokenKind::Symbol && t.text == QLatin1String(sym);
}

// Index of the last token at or before `from` that is neither blank nor
// comment, or -1.
int prevSolid(const std::vector<Token>& t, int from)
{
    for (int i = from; i >= 0; --i)
        if (t[i].kind != TokenKind::Space && t[i].kind != TokenKind::Comment)
            return i;
    return -1;
}

// Token ranges [first, last] that hold a secret: from the token after each
// IDENTIFIED BY to the end of that statement (its ';' outside literals, or
// the end of the text).
std::vector<std::pair<int, int>> secretSpans(const std::vector<Token>& t)
{
    std::vector<std::pair<int, int>> spans;
    for (int i = 0; i < int(t.size()); ++i) {
        if (!isWord(t[i], "BY"))
            continue;
        const int p = prevSolid(t, i - 1);
        if (p < 0 || !isWord(t[p], "IDENTIFIED"))
            continue;
        int end = i + 1;
        while (end < int(t.size()) && !isSymbol(t[end], ";"))
            ++end;
        // IDENTIFIED BY followed directly by ';' or by the end of text yields no span. Jumping i
        // to the ';' means a second IDENTIFIED BY inside the same span is not counted again.
        if (end > i + 1)
            spans.emplace_back(i + 1, end - 1);
        i = end;
    }
    return spans;
}

bool mayHoldSecret(const QString& text)
{
    // A quick pre-check: without the word no span can exist. It also matches the word inside
    // longer words, which only costs one tokenize pass.
    return text.contains(QLatin1String("IDENTIFIED"), Qt::CaseInsensitive);
}

}  // namespace

std::vector<Token> tokenize(const QString& sql)
{
    std::vector<Token> out;
    const int n = int(sql.size());
    int i = 0;
    // Each token holds the exact text slice [from, to), which is what keeps the token list
    // lossless.
    auto push = [&](TokenKind k, int from, int to) { out.push_back({k, sql.mid(from, to - from)}); };
    while (i < n) {
        const QChar c = sql[i];
        const int start = i;
        if (c.isSpace()) {
            while (i < n && sql[i].isSpace())
                ++i;
            push(TokenKind::Space, start, i);
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            // A "--" comment stops before the newline, so the newline starts the next Space token.
            while (i < n && sql[i] != u'\n')
                ++i;
            push(TokenKind::Comment, start, i);
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const int end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            push(TokenKind::Comment, start, i);
        } else if (c == u'\'' || c == u'"') {
            // A doubled quote stays inside the literal, so 'it''s' is one token. An unterminated
            // literal runs to the end of the text. Single quotes give a String, double quotes a
            // QuotedIdent.
            ++i;
            while (i < n) {
                if (sql[i] == c) {
                    if (i + 1 < n && sql[i + 1] == c) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            push(c == u'\'' ? TokenKind::String : TokenKind::QuotedIdent, start, i);
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && sql[i + 1].isDigit())) {
            while (i < n && sql[i].isDigit())
                ++i;
            // A dot counts as the decimal point only when a second dot does not follow it. "1..5"
            // therefore gives Number "1", Symbol "." and Number ".5".
            if (i < n && sql[i] == u'.' && !(i + 1 < n && sql[i + 1] == u'.')) {
                ++i;
                while (i < n && sql[i].isDigit())
                    ++i;
            }
            // An exponent is taken only if at least one digit follows the optional sign. In "2e",
            // "2" is the Number and "e" starts an Ident.
            if (i < n && (sql[i] == u'e' || sql[i] == u'E')) {
                int j = i + 1;
                if (j < n && (sql[j] == u'+' || sql[j] == u'-'))
                    ++j;
                if (j < n && sql[j].isDigit()) {
                    i = j;
                    while (i < n && sql[i].isDigit())
                        ++i;
                }
            }
            push(TokenKind::Number, start, i);
        } else if (isIdentStart(c)) {
            while (i < n && isIdentPart(sql[i]))
                ++i;
            push(TokenKind::Ident, start, i);
        } else if (c == u':' && i + 1 < n && (isIdentPart(sql[i + 1]))) {
            ++i;
            while (i < n && isIdentPart(sql[i]))
                ++i;
            push(TokenKind::Param, start, i);
        } else {
            // The listed pairs become one Symbol. Any other character, such as a lone ':' or '$',
            // is a one-character Symbol, so every loop pass advances.
            static const char* twoChar[] = {"||", "<=", ">=", "<>", "!=", ":=", "=>"};
            int len = 1;
            for (const char* op : twoChar)
                if (i + 1 < n && sql[i] == QLatin1Char(op[0]) && sql[i + 1] == QLatin1Char(op[1]))
                    len = 2;
            i += len;
            push(TokenKind::Symbol, start, i);
        }
    }
    return out;
}

QString maskSecrets(const QString& sql)
{
    if (!mayHoldSecret(sql))
        return sql;
    const auto t = tokenize(sql);
    const auto spans = secretSpans(t);
    QString out;
    size_t next = 0;
    for (int i = 0; i < int(t.size()); ++i) {
        // Spans come in increasing order and never overlap, because secretSpans resumes after each
        // span's end. One cursor, next, therefore walks them in step with the tokens.
        if (next < spans.size() && i == spans[next].first) {
            // Keep the blank after BY; everything else up to the ';' goes.
            if (t[i].kind == TokenKind::Space)
                out += t[i].text;
            // The whole span becomes the same eight asterisks whatever its length. The ';' after
            // the span is copied by the next pass of the loop.
            out += QLatin1String("********");
            i = spans[next].second;
            ++next;
            continue;
        }
        out += t[i].text;
    }
    return out;
}

QString maskSecretsIn(const QString& text, const QString& sql)
{
    // The message is first masked as SQL, which covers any IDENTIFIED BY it quotes in full.
    QString out = maskSecrets(text);
    if (!mayHoldSecret(sql))
        return out;
    // A message may quote a piece of the secret without its IDENTIFIED BY
    // ("near "Segredo123": syntax error"): every word of it is masked too.
    const auto t = tokenize(sql);
    QStringList pieces;
    // Each span gives these pieces: every identifier, number and parameter in it; each quoted
    // token both with and without its quotes; and the span's whole trimmed text.
    for (const auto& [first, last] : secretSpans(t)) {
        QString whole;
        for (int k = first; k <= last; ++k) {
            whole += t[k].text;
            const Token& tok = t[k];
            if (tok.kind == TokenKind::Ident || tok.kind == TokenKind::Number || tok.kind == TokenKind::Param)
                pieces << tok.text;
            else if (tok.kind == TokenKind::String || tok.kind == TokenKind::QuotedIdent) {
                pieces << tok.text;
                // Only the quotes that are present are stripped: "'abc'" and an unclosed "'abc"
                // both give "abc". A lone "'" gives an empty inner text, which is skipped.
                const QString inner = tok.text.mid(
                    1, tok.text.size() - (tok.text.size() > 1 && tok.text.back() == tok.text.front() ? 2 : 1));
                if (!inner.isEmpty())
                    pieces << inner;
            }
        }
        pieces << whole.trimmed();
    }
    // Longest first, so that a whole secret goes before its parts.
    std::sort(pieces.begin(), pieces.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& piece : pieces) {
        // An empty piece would match everywhere, and the mask itself needs no masking.
        if (piece.isEmpty() || piece == QLatin1String("********"))
            continue;
        // The lookarounds stop a piece from matching inside a longer word: piece "abc" does not
        // hit "xabc" or "abc$". With the Unicode option, \w also covers accented letters.
        const QRegularExpression re(QStringLiteral("(?<![\\w$#])%1(?![\\w$#])").arg(QRegularExpression::escape(piece)),
                                    QRegularExpression::UseUnicodePropertiesOption);
        out.replace(re, QStringLiteral("********"));
    }
    return out;
}

}  // namespace db::dialect
