#pragma once
// One running copy of the program per user: the first copy listens on a
// local socket named after the user once its main window exists; a later
// copy that reaches that socket knows the first one is open.

#include <QObject>
#include <QString>

class QLocalServer;

namespace vitaro::system {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // name: the socket's name; empty selects defaultName().
    explicit SingleInstance(const QString& name = {}, QObject* parent = nullptr);
    ~SingleInstance() override;

    // "vitaro-<user>": one name per user of the machine.
    static QString defaultName();

    const QString& name() const { return m_name; }

    // Whether another copy is listening under this name.
    bool otherIsRunning() const;

    // Starts listening (a socket left behind by a copy that crashed is
    // removed first). False when it could not listen.
    bool listen();
    bool isListening() const;

signals:
    // Another copy knocked (it ends itself).
    void anotherCopyStarted();

private:
    QString m_name;
    QLocalServer* m_server = nullptr;
};

}  // namespace vitaro::system
