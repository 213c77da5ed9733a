/*
 * Holds the program's one registry of window kinds and answers lookups by kind name. Creators go
 * into m_creators in registration order, and m_index maps each kind name to its position there.
 * getCreator reads the map, creators returns a copy of the list sorted for menus, and the
 * destructor deletes every creator. The program's own kinds have parallel tables of names, labels
 * and icons, looked up by position through knownKind.
 */
#include "kadrelwidgetfactory.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPixmap>

#include <algorithm>

#include "kadrelresources.h"
#include "shelllog.h"
#include "unknownwindow.h"

const char* const WidgetFactory::kKindNames[kKnownKinds] = {
    "Models", "Graph", "Maps", "Sensors", "TAVOBusDevices",
    "RSS", "Values", "DataTable", "Dial", "Horizon"};

namespace {

// QT_TRANSLATE_NOOP only marks the labels for translation; knownLabel translates them when asked,
// so a language loaded later is still used.
const char* const kLabels[WidgetFactory::kKnownKinds] = {
    QT_TRANSLATE_NOOP("WidgetFactory", "Model selection"),
    QT_TRANSLATE_NOOP("WidgetFactory", "Chart"),
    QT_TRANSLATE_NOOP("WidgetFactory", "GPS map"),
    QT_TRANSLATE_NOOP("WidgetFactory", "Available telemetry"),
    QT_TRANSLATE_NOOP("WidgetFactory", "Device Explorer"),
    QT_TRANSLATE_NOOP("WidgetFactory", "ZEVI RSS reader"),
    QT_TRANSLATE_NOOP("WidgetFactory", "Actual values"),
    QT_TRANSLATE_NOOP("WidgetFactory", "Data table"),
    QT_TRANSLATE_NOOP("WidgetFactory", "Dial"),
    QT_TRANSLATE_NOOP("WidgetFactory", "Artificial horizon")};

// Icon files under ":/Icons/Program/Resources/"; null for the kinds without an icon.
const char* const kIcons[WidgetFactory::kKnownKinds] = {
    "modelselect.png", "chart16x16.png", "globe16x16.png", "tavo.png", "dev_explorer.png",
    "rss16x16.png", nullptr, "table16x16.png", "dial.png", nullptr};

// Menu rank of a kind: the program's kinds first, in their fixed order.
int rank(const IWidgetCreator* creator)
{
    const int known = WidgetFactory::knownKind(creator->getExportName());
    // Kinds outside the program's list all get the same rank, after the last known one.
    return known < 0 ? WidgetFactory::kKnownKinds : known;
}

} // namespace

WidgetFactory::WidgetFactory()
{
    initKadrelResources();
}

WidgetFactory::~WidgetFactory()
{
    qDeleteAll(m_creators);
}

WidgetFactory& WidgetFactory::getInstance()
{
    static WidgetFactory factory;
    return factory;
}

void WidgetFactory::registerCreator(IWidgetCreator* creator)
{
    if (!creator)
        return;
    // insert replaces an existing entry, so a second creator with the same name takes over the
    // lookup, while the first one stays in the list and is still deleted.
    m_index.insert(creator->getExportName(), m_creators.size());
    m_creators.append(creator);
}

IWidgetCreator* WidgetFactory::getCreator(const QString& kind)
{
    const WidgetFactory& factory = getInstance();
    const auto found = factory.m_index.constFind(kind);
    if (found == factory.m_index.constEnd()) {
        qCDebug(lcShell).noquote() << "Unknown kadrel widget:" << kind;
        return nullptr;
    }
    const int index = found.value();
    if (index < 0 || index >= factory.m_creators.size())
        return nullptr;
    return factory.m_creators.at(index);
}

QVector<IWidgetCreator*> WidgetFactory::creators()
{
    QVector<IWidgetCreator*> list = getInstance().m_creators;
    // A stable sort keeps the registration order among creators of equal rank, and that is what
    // orders the extra kinds.
    std::stable_sort(list.begin(), list.end(),
                     [](const IWidgetCreator* a, const IWidgetCreator* b) {
                         return rank(a) < rank(b);
                     });
    return list;
}

int WidgetFactory::knownKind(const QString& kind)
{
    for (int i = 0; i < kKnownKinds; ++i) {
        if (kind == QLatin1String(kKindNames[i]))
            return i;
    }
    return -1;
}

QString WidgetFactory::knownLabel(int index)
{
    if (index < 0 || index >= kKnownKinds)
        return QString();
    return QCoreApplication::translate("WidgetFactory", kLabels[index]);
}

QIcon WidgetFactory::knownIcon(int index)
{
    if (index < 0 || index >= kKnownKinds || !kIcons[index])
        return QIcon();
    // Registered here as well, because knownIcon is static and can run before getInstance has
    // built the factory.
    initKadrelResources();
    const QPixmap pixmap(QStringLiteral(":/Icons/Program/Resources/")
                         + QLatin1String(kIcons[index]));
    return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

IZeviLeafWidget* WidgetFactory::createUndrawn(const QString& kind, const QStringList& exportedKeys, QWidget* parent)
{
    return new UndrawnWindow(kind, exportedKeys, parent);
}
