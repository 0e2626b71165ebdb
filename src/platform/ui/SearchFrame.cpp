/*
 * Ties a search box to a dataset's current row: RegistrySearch follows each change of the box's
 * text, checks the code or name radio and locates a row, and SearchFrame lays out its own radios
 * and box around a RegistrySearch that has no list until setDataSet gives one. acceptSearchText is
 * the check a window runs before searching on Enter.
 */
#include "platform/ui/SearchFrame.h"

#include "platform/ui/Messages.h"
#include "platform/dataset/TextSearch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vitaro::ui {

RegistrySearch::RegistrySearch(QRadioButton* codeRadio, QRadioButton* nameRadio, QLineEdit* box, dataset::DataSet* list,
                               const QString& nameField, const QString& codeField, QObject* parent)
    : QObject(parent), m_code(codeRadio), m_name(nameRadio), m_list(list), m_nameField(nameField), m_codeField(codeField)
{
    connect(box, &QLineEdit::textChanged, this, [this](const QString& t) { search(t); });
}

bool RegistrySearch::search(const QString& text)
{
    bool isNumber = false;
    // Blank text gives code 0 and isNumber false, so it is treated as a name: "123" locates CODIGO
    // 123, while "" or "ab" look for a name.
    const qlonglong code = text.trimmed().isEmpty() ? 0 : text.toLongLong(&isNumber);
    if (isNumber) {
        if (m_code) m_code->setChecked(true);
    } else if (m_name && (!m_code || m_code->isChecked())) {
        m_name->setChecked(true);
    }
    // The radios follow the text even with no open list; the answer is then false.
    if (!m_list || !m_list->isActive()) return false;
    if (isNumber) return m_list->locate(m_codeField, code);
    return m_list->locate(m_nameField, text,
                          dataset::LocateCaseInsensitive | dataset::LocateAccentInsensitive | dataset::LocatePartialKey);
}

bool acceptSearchText(QLineEdit* box)
{
    const QString problema = dataset::unsearchableText(box->text());
    // An empty answer means the text can be searched; otherwise it is the message shown.
    if (problema.isEmpty()) return true;
    messageDlg(problema, MsgKind::Error);
    box->setFocus(Qt::OtherFocusReason);
    return false;
}

SearchFrame::SearchFrame(QWidget* parent, const SearchFrameNames& names)
    : QGroupBox(QStringLiteral("Pesquisar por"), parent),
      m_codeRadio(new QRadioButton(QStringLiteral("Código"), this)),
      m_nameRadio(new QRadioButton(QStringLiteral("Nome"), this)),
      m_box(new QLineEdit(this))
{
    m_codeRadio->setObjectName(names.codeRadio);
    m_nameRadio->setObjectName(names.nameRadio);
    m_box->setObjectName(names.box);
    m_radios = new QHBoxLayout;
    auto* radios = m_radios;
    radios->addWidget(m_codeRadio);
    radios->addWidget(m_nameRadio);
    radios->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(radios);
    layout->addWidget(m_box);
    m_codeRadio->setChecked(true);
    m_search = new RegistrySearch(m_codeRadio, m_nameRadio, m_box, nullptr, QString(), QStringLiteral("CODIGO"), this);
}

void SearchFrame::setCaptions(const QString& code, const QString& name)
{
    m_codeRadio->setText(code);
    m_nameRadio->setText(name);
}

void SearchFrame::setHint(const QString& text)
{
    if (!m_hint) {
        m_hint = new QLabel(this);
        m_hint->setObjectName(QStringLiteral("Label1"));
        auto* layout = static_cast<QVBoxLayout*>(this->layout());
        // Made once and put just above the box; later calls only change its text.
        layout->insertWidget(layout->indexOf(m_box), m_hint);
    }
    m_hint->setText(text);
}

QRadioButton* SearchFrame::addRadio(const QString& objectName, const QString& caption)
{
    auto* r = new QRadioButton(caption, this);
    r->setObjectName(objectName);
    // count() - 1 is the stretch's index, so added radios follow one another in call order and the
    // stretch stays last.
    m_radios->insertWidget(m_radios->count() - 1, r);  // before the stretch
    return r;
}

void SearchFrame::setInitialRadio(Radio r) { (r == Radio::Code ? m_codeRadio : m_nameRadio)->setChecked(true); }

}  // namespace vitaro::ui
