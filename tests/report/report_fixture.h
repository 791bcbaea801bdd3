#pragma once

// What the report tests share: reading a written workbook back the way a spreadsheet program
// does, a stand-in for the save dialog, and a look at a folder's files.

#include "report/export_progress.h"
#include "report/saving.h"

#include <QDir>
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <QXmlStreamReader>

namespace report_fixture {

// One part of a zip file (an .xlsx is one), through Debian's unzip; empty when missing.
inline QByteArray zip_part(const QString &file, const QString &part)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, part});
    if (!unzip.waitForFinished(30000) || unzip.exitCode() != 0)
        return {};
    return unzip.readAllStandardOutput();
}

inline bool have_unzip() { return !QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty(); }

// A cell's text as a spreadsheet program shows it: "_xHHHH_" stands for the character HHHH.
inline QString decoded(const QString &text)
{
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype from = 0;
    for (auto match = escape.globalMatch(text); match.hasNext();) {
        const QRegularExpressionMatch m = match.next();
        out += text.mid(from, m.capturedStart() - from);
        out += QChar(char16_t(m.captured(1).toUShort(nullptr, 16)));
        from = m.capturedEnd();
    }
    return out + text.mid(from);
}

// A sheet read back: its rows of cell texts (missing cells empty), and what else a test checks.
struct Sheet {
    QList<QStringList> rows;
    bool right_to_left = false;
    bool header_frozen = false;
    bool has_formula = false;
    QStringList cell_types;        // the t attribute of every cell written
    QStringList header_styles;     // the s attribute of the first row's cells
};

inline int column_of(const QString &reference)
{
    int column = 0;
    for (QChar c : reference) {
        if (!c.isLetter())
            break;
        column = column * 26 + (c.unicode() - u'A' + 1);
    }
    return column - 1;
}

// Sheet `number` (1 for the first) of a workbook, shared strings resolved.
inline Sheet read_sheet(const QString &file, int number)
{
    QStringList shared;
    {
        QXmlStreamReader xml(zip_part(file, QStringLiteral("xl/sharedStrings.xml")));
        QString current;
        bool in_item = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"si") {
                in_item = true;
                current.clear();
            } else if (xml.isStartElement() && xml.name() == u"t" && in_item) {
                current += xml.readElementText();
            } else if (xml.isEndElement() && xml.name() == u"si") {
                shared << current;
                in_item = false;
            }
        }
    }
    Sheet sheet;
    QXmlStreamReader xml(zip_part(file, QStringLiteral("xl/worksheets/sheet%1.xml").arg(number)));
    int row = -1;
    int column = 0;
    QString type;
    QString text;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() && !(xml.isEndElement() && xml.name() == u"c"))
            continue;
        const auto attribute = [&xml](const char *name) { return xml.attributes().value(QLatin1String(name)).toString(); };
        if (xml.isEndElement()) {
            while (sheet.rows[row].size() <= column)
                sheet.rows[row] << QString();
            sheet.rows[row][column] = decoded(type == QLatin1String("s") ? shared.value(text.toInt()) : text);
            continue;
        }
        if (xml.name() == u"sheetView") {
            sheet.right_to_left = attribute("rightToLeft") == QLatin1String("1");
        } else if (xml.name() == u"pane") {
            sheet.header_frozen = attribute("ySplit") == QLatin1String("1") && attribute("state") == QLatin1String("frozen");
        } else if (xml.name() == u"row") {
            row = attribute("r").toInt() - 1;
            while (sheet.rows.size() <= row)
                sheet.rows << QStringList();
        } else if (xml.name() == u"c") {
            column = column_of(attribute("r"));
            type = attribute("t");
            text.clear();
            sheet.cell_types << type;
            if (row == 0)
                sheet.header_styles << attribute("s");
        } else if (xml.name() == u"t" || xml.name() == u"v") {
            text += xml.readElementText();
        } else if (xml.name() == u"f") {
            sheet.has_formula = true;
        }
    }
    return sheet;
}

// The save dialog's stand-in while it lives: answers `answer` and remembers what it was asked.
struct Chooser {
    explicit Chooser(QString answer_with = {}) : answer(std::move(answer_with)), _real(report_saving::save_chooser())
    {
        report_saving::save_chooser() = [this](QWidget *p, const QString &c, const QString &s, const QString &,
                                               const QString &x) {
            ++calls;
            parent = p;
            caption = c;
            suggested = s;
            suffix = x;
            return answer;
        };
    }
    ~Chooser() { report_saving::save_chooser() = _real; }
    Chooser(const Chooser &) = delete;
    Chooser &operator=(const Chooser &) = delete;

    QString answer;   // empty: the user cancels
    int calls = 0;
    QWidget *parent = nullptr;
    QString caption;
    QString suggested;
    QString suffix;

private:
    report_saving::SaveChooser _real;
};

// The files in a folder, hidden ones included.
inline QStringList files_in(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace report_fixture
