// The window entries of one kind in a layout document, read by Qt's own JSON reader: what
// the program wrote, seen without its own JSON library.

#ifndef LAYOUTENTRIES_H
#define LAYOUTENTRIES_H

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace LayoutEntries {

inline void collect(const QJsonValue& value, const QString& kind, QList<QJsonObject>* found)
{
    if (value.isArray()) {
        for (const QJsonValue& element : value.toArray())
            collect(element, kind, found);
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        if (object.value(QStringLiteral("Type")).toString() == kind)
            found->append(object);
        for (const QJsonValue& member : object)
            collect(member, kind, found);
    }
}

// The entries whose "Type" is `kind`, in document order.
inline QList<QJsonObject> of(const QByteArray& document, const QString& kind)
{
    QList<QJsonObject> found;
    collect(QJsonDocument::fromJson(document).object(), kind, &found);
    return found;
}

} // namespace LayoutEntries

#endif // LAYOUTENTRIES_H
