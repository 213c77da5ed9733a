/*
 * Holds one icon provider for the whole process; the folder icon is fetched once and cached, while
 * file icons are looked up per path.
 */
#include "systemiconprovider.h"

#include <QFileInfo>

#include <memory>

SystemIconProvider* SystemIconProvider::getInstance()
{
    static std::unique_ptr<SystemIconProvider> instance(new SystemIconProvider);
    return instance.get();
}

QIcon SystemIconProvider::dirIcon()
{
    static const QIcon icon = getInstance()->icon(QFileIconProvider::Folder);
    return icon;
}

QIcon SystemIconProvider::fileIcon(const QString& path)
{
    return getInstance()->icon(QFileInfo(path));
}
