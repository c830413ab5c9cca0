/*
 * Reads the text one character at a time, looks each distinct character up in the dictionary once
 * per call and joins the first letters of the IDs found.
 */
#include "management/masterdata/Mnemonic.h"

#include "platform/db/Database.h"

#include <QHash>

QString BuildMnemonic(db::Database &db, const QString &text)
{
    QHash<QString, QString> initials; // a character that repeats is looked up once
    QString mnemonic;
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair counts as one character, so a character outside the basic plane is
        // looked up whole rather than as two halves.
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        i += length;
        auto it = initials.find(character);
        if (it == initials.end()) {
            const QString id = db.scalar(QStringLiteral("select ID from 助记码信息 where 字库 = ? order by ID"), {character})
                                   .toString();
            // An empty ID caches an empty initial, so that character adds nothing and is not asked
            // for again.
            it = initials.insert(character, id.left(1));
        }
        mnemonic += *it;
    }
    return mnemonic.toUpper();
}
