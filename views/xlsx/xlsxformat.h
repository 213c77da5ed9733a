#ifndef XLSXFORMAT_H
#define XLSXFORMAT_H

#include <QString>

namespace QXlsx {

// How a cell is shown: bold or not, and a number format code ("0.00", "[h]:mm:ss.000");
// an empty code is the general format.
class Format
{
public:
    void setFontBold(bool bold) { m_bold = bold; }
    bool fontBold() const { return m_bold; }
    void setNumberFormat(const QString& code) { m_numberFormat = code; }
    QString numberFormat() const { return m_numberFormat; }

    bool isDefault() const { return !m_bold && m_numberFormat.isEmpty(); }
    bool operator==(const Format& other) const
    {
        return m_bold == other.m_bold && m_numberFormat == other.m_numberFormat;
    }

private:
    bool m_bold = false;
    QString m_numberFormat;
};

} // namespace QXlsx

#endif // XLSXFORMAT_H
