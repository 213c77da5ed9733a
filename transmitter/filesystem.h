#ifndef FILESYSTEM_H
#define FILESYSTEM_H

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QUrl>
#include <QVector>

// A package of the update and app catalogues as a tree: folders and the files to write
// on the transmitter volume.
class FSItem
{
public:
    explicit FSItem(const QString& name = QString()) : name(name) {}
    virtual ~FSItem() = default;
    virtual FSItem* clone() const = 0;
    virtual bool isFolder() const = 0;
    virtual int getSize() const = 0;

    QString name;

protected:
    FSItem(const FSItem&) = default;
    FSItem& operator=(const FSItem&) = default;
};

class File : public FSItem
{
public:
    enum Flags
    {
        ForceRewrite = 0,
        Optional = 1,
        DownloadOnly = 2,
        OptionalUnchecked = 3,
        Standard = 4
    };

    File() = default;
    File(const File&) = default;
    File& operator=(const File&) = default;

    FSItem* clone() const override { return new File(*this); }
    bool isFolder() const override { return false; }
    int getSize() const override { return size; }

    // The value of a catalogue flag word (any letter case); unknown words are standard.
    static int parseFlags(const QString& flag);

    QUrl url;
    QString hash;
    int size = 0;
    QString destination;
    int flags = Standard;
    QString description;
};
Q_DECLARE_METATYPE(File)

class Folder : public FSItem
{
public:
    explicit Folder(const QString& name = QString(), Folder* parent = nullptr);
    Folder(const Folder& other);
    Folder& operator=(const Folder& other);
    ~Folder() override;

    FSItem* clone() const override { return new Folder(*this); }
    bool isFolder() const override { return true; }
    int getSize() const override;

    Folder* parentFolder() const { return m_parent; }
    // Direct children in name order (UTF-16 code units, case significant).
    QList<const FSItem*> getContents() const;
    bool isEmpty() const { return m_children.isEmpty(); }

    // Files the item under its own name, taking ownership; an item of that name is
    // replaced.
    void addItem(FSItem* item);
    // Files a copy.
    void addItem(const FSItem& item);
    // Files a copy at a "/"-separated path; missing folders are made on the way. A root's
    // own name as first segment is consumed once.
    void addItem(const FSItem& item, const QString& path);

private:
    void addItemPrivate(const FSItem& item, const QString& path, const QString* previous);
    void copyChildren(const Folder& other);
    void clear();

    Folder* m_parent = nullptr;
    QMap<QString, FSItem*> m_children;
};

class JsonFileParser
{
public:
    // Reads one catalogue file entry into `file`. False, leaving it untouched, when a
    // required key is missing or of the wrong type, or when the entry is not safe to act
    // on: only http and https addresses, a SHA-1 of 40 hexadecimal digits, no negative
    // size, and a relative destination without "." or ".." segments, backslashes or an
    // empty name.
    static bool parseFile(const QJsonObject& object, File* file);
};

// Paths on the transmitter volume built from catalogue data.
namespace VolumePath {

// A catalogue destination that stays inside whatever root it is joined to.
bool isSafeDestination(const QString& destination);
// An address the program may fetch: http or https with a host.
bool isWebAddress(const QUrl& url);
// A SHA-1 digest as hexadecimal text.
bool isSha1(const QString& text);
// The absolute path of `relative` below `root`; empty when it would leave the root
// (absolute, parent steps, or through a symbolic link pointing outside).
QString resolve(const QString& root, const QString& relative);

} // namespace VolumePath

#endif // FILESYSTEM_H
