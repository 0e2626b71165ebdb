#pragma once
// What a printed document shows, for the tests of reports.

#include "platform/report/Report.h"

#include <QProcess>
#include <QStringList>

namespace vitaro::test {

// The texts that an element of the report printed, page after page.
inline QStringList textsOf(const report::Document& doc, const QString& element)
{
    QStringList out;
    for (const report::Page& p : doc.pages)
        for (const report::PageItem* it : p.itemsOf(element)) out << it->text;
    return out;
}

// The text of a PDF file as pdftotext lays it out.
inline QString textoDoPdf(const QString& arquivo)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace vitaro::test
