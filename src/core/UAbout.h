#pragma once
// The about box: product label, database label and the version of the
// running program. Borderless, always on top, shown as soon as it is
// created; Esc or a click anywhere on it closes it, and it frees itself.

#include "platform/ui/Form.h"

class QLabel;

namespace vitaro::core {

// The version text of a program file: major.minor.build of its version
// record (the release number is not shown); empty when the file carries no
// record.
QString GetBuildInfo(const QString& arquivo);

class TFrmAbout : public ui::Form {
    Q_OBJECT
public:
    // programa: the file whose version is shown (the running program when
    // empty).
    explicit TFrmAbout(QWidget* parent = nullptr, const QString& programa = {});
    ~TFrmAbout() override;

    QLabel* ProductName = nullptr;  // "Vitaro® "
    QLabel* Label1 = nullptr;       // database label
    QLabel* Version = nullptr;      // "Versão: " + version text

    void Image1Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void FormCreate(const QString& programa);
};

// The open about box (null when none).
extern TFrmAbout* FrmAbout;

}  // namespace vitaro::core
