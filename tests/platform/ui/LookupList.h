#pragma once
// The in-memory list the control suites put under a lookup box: CODIGO
// (integer) and NOME (20 characters), the shape of the registers' lookup
// lists, and the box shown over it.

#include "platform/dataset/DataSet.h"
#include "platform/ui/DataControls.h"

#include <QList>
#include <QString>

#include <utility>

namespace vitaro::test {

// Declares CODIGO and NOME on `list` and creates it, empty.
inline void createCodeList(dataset::DataSet& list)
{
    list.declareField(dataset::FieldDef(QStringLiteral("CODIGO"), dataset::FieldType::Integer));
    list.declareField(dataset::FieldDef(QStringLiteral("NOME"), dataset::FieldType::String, 20));
    list.createDataSet();
}

// Appends and posts these rows (code, name); the last stays current.
inline void appendCodes(dataset::DataSet& list, const QList<std::pair<int, QString>>& rows)
{
    for (const auto& [code, name] : rows) {
        list.append();
        list.fieldByName(QStringLiteral("CODIGO"))->setValue(code);
        list.fieldByName(QStringLiteral("NOME"))->setValue(name);
        list.post();
    }
}

// The box offers the list's NOME and stands for its CODIGO.
inline void showCodeList(ui::DBLookupComboBox& box, dataset::DataSource* listSource)
{
    box.setListSource(listSource);
    box.setKeyField(QStringLiteral("CODIGO"));
    box.setListField(QStringLiteral("NOME"));
}

}  // namespace vitaro::test
