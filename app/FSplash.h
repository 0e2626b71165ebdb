#pragma once
// The splash window: no border or caption bar, 502 x 325 pixels, centred on
// the screen, filled by the system's picture. Closing it by hand frees it.

#include <QPixmap>
#include <QWidget>

namespace vitaro::app {

class TSplash : public QWidget {
    Q_OBJECT
public:
    explicit TSplash(QWidget* parent = nullptr);
    ~TSplash() override;

    // The picture the window shows (drawn, not loaded from a file).
    static QPixmap picture();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
};

// The splash window while it lives (freed by the start-up once the login
// dialog shows).
extern TSplash* Splash;

}  // namespace vitaro::app
