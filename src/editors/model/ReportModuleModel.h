#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QString>
#include <QStringList>

namespace quorel {

// One report column as the editors under the grid hold it; every value is text as stored.
struct ReportColumn
{
    QString fieldName;
    QString title;
    QString width;
    QString fontName;
    QString fontSize;
    bool displaySum = false;

    bool operator==(const ReportColumn &) const = default;
};

// The document of a report module without its window: the header and size, the statement, and
// the columns under Data (entry n >= 1 is the n-th child of Data, whatever its name). It works on
// the document it is given, not on a copy, so the window's save writes what the model changed.
class ReportModuleModel
{
public:
    enum class Result { Done, NoFieldName, NoTitle, Unsafe, NoEntry };

    // Takes Data with findSection, so a document without it gains an empty one at the end.
    void setDocument(QDomDocument doc, QDomElement root);
    // Parses a ReportModule text; false (and nothing changed) when it does not load.
    bool setText(const QString &text);
    QString text() const;
    QDomDocument document() const { return m_doc; }
    QDomElement root() const { return m_root; }
    QDomElement data() const { return m_data; }

    // Removes the columns holding nothing and completes the others with their defaults, as showing
    // the list does; returns how many columns there are.
    int completeColumns();
    int columnCount() const;
    QDomElement columnElement(int n) const;
    // Entry n read with the defaults ("#", "#", "100", "宋体", "9", "false"); a missing value is
    // appended to the column holding its default. A default column when n is no entry.
    ReportColumn column(int n) const;
    // The grid's texts of entry n: the six values, displaySum shown as "√" or "×".
    QStringList columnTexts(int n) const;
    static QStringList columnTexts(QDomElement column);

    // A column needs a field name and a title; every value must be text XML can hold. Nothing is
    // written unless all of it can be.
    Result checkColumn(const ReportColumn &column) const;
    Result addColumn(const ReportColumn &column);
    // NoEntry when n is not an entry (0, the blank row after the last one, or beyond).
    Result modifyColumn(int n, const ReportColumn &column);
    Result deleteColumn(int n);

    // The texts of ReportModule's children; a missing one reads empty and is not created.
    QString property(const QString &element) const;
    // reportHeader, width and height together, each appended when missing; false when a text was
    // refused (the others are written, the refused one keeps its value).
    bool setHeaderAndSize(const QString &header, const QString &width, const QString &height);
    // false when refused.
    bool setSelectSql(const QString &sql);
    // Appended when missing.
    QDomElement authentication();

private:
    QDomDocument m_doc;
    QDomElement m_root;
    QDomElement m_data;
};

} // namespace quorel
