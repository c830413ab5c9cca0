// Patterns of the layer's LIKE (Jet's, see Database::execute) for text a user typed: the text's
// wildcards * ? # [ % _ stand for themselves.
#pragma once

#include <QString>

namespace db {

// The text as a LIKE pattern that matches it literally: each wildcard is wrapped in brackets.
QString likeLiteral(const QString &text);
// A LIKE pattern of every text that contains `text` literally ("*text*").
QString likeContaining(const QString &text);

} // namespace db
