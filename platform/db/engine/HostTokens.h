#pragma once

#include "db/engine/EngineApi.h"

#include <QString>

#include <vector>

namespace db::dialect {

// The tokens of a statement of the host's dialect, and its secrets masked
// by them: every error of the engine masks the statement it quotes, so the
// tokens stand below the errors and the translation alike.

enum class TokenKind { Space, Comment, String, QuotedIdent, Number, Ident, Param, Symbol };

struct Token {
    TokenKind kind;
    QString text;
};

VELOR_ENGINE_API std::vector<Token> tokenize(const QString& sql);

// The text with everything from each IDENTIFIED BY to the end of its
// statement replaced by asterisks, fit for error messages.
VELOR_ENGINE_API QString maskSecrets(const QString& sql);

// A message about `sql` with its secrets masked: those it quotes with their
// IDENTIFIED BY and any word of them it quotes alone.
VELOR_ENGINE_API QString maskSecretsIn(const QString& text, const QString& sql);

}  // namespace db::dialect
