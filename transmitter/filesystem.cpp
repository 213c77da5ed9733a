/*
 * Holds the catalogue tree and the checks that make catalogue data usable on a volume. A Folder
 * owns its children by name in a QMap: it deletes them on clear, on replacement and on
 * destruction, and it copies them deeply through clone(). File is a leaf that carries one
 * catalogue entry. JsonFileParser::parseFile fills a File only after the VolumePath checks pass,
 * and VolumePath::resolve turns a destination into an absolute path under a volume root. resolve
 * refuses any path that leaves the root, either as text or through links in the file system.
 */
#include "filesystem.h"

#include "weburl.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QJsonValue>

// The word's position in the array is its enum value, from ForceRewrite = 0 to Standard = 4; for
// example, "OPTIONAL" returns 1.
int File::parseFlags(const QString& flag)
{
    static const char* const words[] = {"forceRewrite", "optional", "downloadOnly", "optionalUnchecked",
                                        "standard"};
    for (int i = 0; i < 5; ++i) {
        if (flag.compare(QLatin1String(words[i]), Qt::CaseInsensitive) == 0)
            return i;
    }
    qDebug() << "Invalid string flag, setting to standard";
    return Standard;
}

Folder::Folder(const QString& name, Folder* parent) : FSItem(name), m_parent(parent) {}

// The copy's m_parent stays null, so a copied folder is a root until copyChildren of a parent sets
// it.
Folder::Folder(const Folder& other) : FSItem(other.name)
{
    copyChildren(other);
}

Folder& Folder::operator=(const Folder& other)
{
    name = other.name;
    // Without this check, self-assignment would delete the very children it is about to copy.
    if (this != &other) {
        clear();
        copyChildren(other);
    }
    return *this;
}

Folder::~Folder()
{
    clear();
}

void Folder::clear()
{
    qDeleteAll(m_children);
    m_children.clear();
}

void Folder::copyChildren(const Folder& other)
{
    for (auto it = other.m_children.cbegin(); it != other.m_children.cend(); ++it) {
        // clone() deep-copies the child. Folder clones are then pointed back at this folder, since
        // the Folder copy constructor leaves their parent null.
        FSItem* copy = it.value()->clone();
        if (copy->isFolder())
            static_cast<Folder*>(copy)->m_parent = this;
        m_children.insert(it.key(), copy);
    }
}

// Sums the file sizes of the whole subtree in an int.
int Folder::getSize() const
{
    int total = 0;
    for (const FSItem* child : m_children)
        total += child->getSize();
    return total;
}

QList<const FSItem*> Folder::getContents() const
{
    QList<const FSItem*> list;
    for (const FSItem* child : m_children)
        list.append(child);
    return list;
}

void Folder::addItem(FSItem* item)
{
    // A null item, or the folder itself, is ignored and not taken.
    if (!item || item == this)
        return;
    auto it = m_children.find(item->name);
    if (it != m_children.end()) {
        // Re-adding the same pointer does nothing. Otherwise the old item is deleted and the new
        // one takes its slot under the same key.
        if (it.value() == item)
            return;
        delete it.value();
        it.value() = item;
        return;
    }
    m_children.insert(item->name, item);
}

void Folder::addItem(const FSItem& item)
{
    addItem(item.clone());
}

// Leading slashes are stripped, so "//a/b" is treated as "a/b".
void Folder::addItem(const FSItem& item, const QString& path)
{
    QString rest = path;
    while (rest.startsWith(QLatin1Char('/')))
        rest.remove(0, 1);
    addItemPrivate(item, rest, nullptr);
}

// The last path segment is never used as a name: the copy is filed under the item's own name. For
// example, addItem(f, "a/b/x") puts f into a/b under f's name.
void Folder::addItemPrivate(const FSItem& item, const QString& path, const QString* previous)
{
    const int slash = path.indexOf(QLatin1Char('/'));
    if (slash < 0) {
        addItem(item);
        return;
    }
    const QString head = path.left(slash);
    const QString rest = path.mid(slash + 1);
    bool namesSelf = false;
    // For a root named "r", the path "r/r/x" consumes the first "r" (no previous segment) and
    // creates r/r. A nested folder consumes a head equal to its own name only when the previous
    // segment was its parent's name.
    if (head == name) {
        if (!m_parent && !previous)
            namesSelf = true;
        else if (m_parent && previous && *previous == m_parent->name)
            namesSelf = true;
    }
    Folder* target = this;
    if (!namesSelf) {
        FSItem* child = m_children.value(head);
        if (!child) {
            child = new Folder(head, this);
            m_children.insert(head, child);
        }
        // If a file already holds that name, the item is dropped without being filed.
        if (!child->isFolder())
            return;
        target = static_cast<Folder*>(child);
    }
    target->addItemPrivate(item, rest, &head);
}

bool JsonFileParser::parseFile(const QJsonObject& object, File* file)
{
    if (!file)
        return false;
    const QJsonValue url = object.value(QLatin1String("url"));
    const QJsonValue hash = object.value(QLatin1String("hash"));
    const QJsonValue size = object.value(QLatin1String("size"));
    const QJsonValue destination = object.value(QLatin1String("destination"));
    // All four keys are required, and size must be a JSON number.
    if (!url.isString() || !hash.isString() || !size.isDouble() || !destination.isString())
        return false;
    const QUrl address = QUrl(url.toString(), QUrl::TolerantMode);
    const QString digest = hash.toString();
    const int bytes = size.toInt(0);
    const QString path = destination.toString();
    // Every check runs before the first write, so a rejected entry leaves `file` unchanged.
    if (!VolumePath::isWebAddress(address) || !VolumePath::isSha1(digest) || bytes < 0
        || !VolumePath::isSafeDestination(path))
        return false;

    file->url = address;
    file->hash = digest;
    file->size = bytes;
    file->destination = path;
    // The name is the last segment: "apps/x/run.bin" gives "run.bin".
    file->name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const QJsonValue flags = object.value(QLatin1String("flags"));
    // An absent or empty flags value leaves file->flags as it was.
    if (flags.isString() && !flags.toString().isEmpty())
        file->flags = File::parseFlags(flags.toString());
    const QJsonValue description = object.value(QLatin1String("description"));
    if (description.isString())
        file->description = description.toString();
    return true;
}

namespace VolumePath {

bool isSafeDestination(const QString& destination)
{
    // Rejects empty, rooted, backslashed and NUL-bearing paths before any splitting.
    if (destination.isEmpty() || destination.startsWith(QLatin1Char('/'))
        || destination.contains(QLatin1Char('\\')) || destination.contains(QChar(0)))
        return false;
    const QStringList segments = destination.split(QLatin1Char('/'));
    // A trailing slash, as in "a/b/", leaves an empty last segment and is refused. Empty inner
    // segments such as "a//b" pass.
    if (segments.last().isEmpty())
        return false;
    for (const QString& segment : segments) {
        if (segment == QLatin1String(".") || segment == QLatin1String(".."))
            return false;
    }
    return true;
}

bool isWebAddress(const QUrl& url)
{
    return WebUrl::isWebAddress(url);
}

bool isSha1(const QString& text)
{
    // Exactly 40 characters, each a digit or a letter a to f in either case.
    if (text.size() != 40)
        return false;
    for (const QChar c : text) {
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
              || (c >= QLatin1Char('A') && c <= QLatin1Char('F'))))
            return false;
    }
    return true;
}

QString resolve(const QString& root, const QString& relative)
{
    if (root.isEmpty() || relative.isEmpty() || QDir::isAbsolutePath(relative) || relative.contains(QLatin1Char('\\')))
        return QString();
    const QString base = QDir::cleanPath(QDir(root).absolutePath());
    const QString path = QDir::cleanPath(base + QLatin1Char('/') + relative);
    // cleanPath collapses ".." before this check. With root "/v", "a/../../x" becomes "/x" and
    // returns empty; "." becomes "/v" itself and returns empty too.
    if (!path.startsWith(base + QLatin1Char('/')))
        return QString();
    // The deepest folder that exists must still be inside the volume: a link on the volume
    // must not lead the write elsewhere.
    const QString canonicalBase = QFileInfo(base).canonicalFilePath();
    QString probe = QFileInfo(path).absolutePath();
    // Climbs from the target's folder to the nearest ancestor that exists, never going above the
    // root.
    while (probe.size() > base.size() && !QFileInfo::exists(probe))
        probe = QFileInfo(probe).absolutePath();
    const QString canonical = QFileInfo(probe).canonicalFilePath();
    // canonicalFilePath resolves links and is empty for a missing path; either empty result, or an
    // ancestor that resolves outside the resolved root, refuses the path.
    if (canonicalBase.isEmpty() || canonical.isEmpty()
        || (canonical != canonicalBase && !canonical.startsWith(canonicalBase + QLatin1Char('/'))))
        return QString();
    const QFileInfo target(path);
    // A target that is itself a link is accepted only if its link target lies below the resolved
    // root.
    if (target.isSymLink()) {
        const QString linked = target.symLinkTarget();
        if (!linked.startsWith(canonicalBase + QLatin1Char('/')))
            return QString();
    }
    return path;
}

} // namespace VolumePath
