#ifndef SYSTEMICONPROVIDER_H
#define SYSTEMICONPROVIDER_H

#include <QFileIconProvider>
#include <QIcon>
#include <QString>

// The folder and file icons of the package trees, from one provider for the whole run.
class SystemIconProvider : public QFileIconProvider
{
public:
    static SystemIconProvider* getInstance();
    // Asked of the platform once, then kept.
    static QIcon dirIcon();
    static QIcon fileIcon(const QString& path);

private:
    SystemIconProvider() = default;
};

#endif // SYSTEMICONPROVIDER_H
