#pragma once

#include "db/dialect/HostDialect.h"

#include <QSet>
#include <QString>

#include <vector>

namespace db::dialect::reader {

// The reader gives up on a statement it does not follow.
struct NotUnderstood {};

// Words that end or join expressions, never names.
const QSet<QString>& reservedWords();

// The statement's tokens read by position, blanks and comments left out:
// what the expression reader looks at, one solid token at a time.
class TokenCursor {
public:
    explicit TokenCursor(const std::vector<Token>& tokens) : m_tokens(tokens)
    {
        for (int i = 0; i < int(tokens.size()); ++i)
            if (tokens[i].kind != TokenKind::Space && tokens[i].kind != TokenKind::Comment)
                m_solid.push_back(i);
    }

protected:
    int size() const { return int(m_solid.size()); }

    const Token& tok(int p) const
    {
        static const Token none{TokenKind::Space, QString()};
        return p >= 0 && p < size() ? m_tokens[m_solid[p]] : none;
    }

    bool word(int p, const char* w) const
    {
        return tok(p).kind == TokenKind::Ident && tok(p).text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }

    bool sym(int p, const char* s) const { return tok(p).kind == TokenKind::Symbol && tok(p).text == QLatin1String(s); }

    bool atEnd(int p) const { return p >= size() || (p == size() - 1 && sym(p, ";")); }

    void expectSym(int& p, const char* s)
    {
        if (!sym(p, s))
            throw NotUnderstood{};
        ++p;
    }

    void expectWord(int& p, const char* w)
    {
        if (!word(p, w))
            throw NotUnderstood{};
        ++p;
    }

    bool isName(int p) const;

    // Position after the ')' matching the '(' at p.
    int skipParens(int p) const;

    const std::vector<Token>& m_tokens;
    std::vector<int> m_solid;  // indexes of the solid tokens in m_tokens
};

}  // namespace db::dialect::reader
