#pragma once
// Compiles the client dataset's own test suite (../dataset/tst_dataset.cpp)
// against the application server: this header is included before the suite,
// and every provider and connection the suite makes becomes its remote
// counterpart. Each provider is published on an in-process server under its
// name, the suite's datasets reach it through the SOAP connection, and the
// numbered transactions are started and committed on the server.

#include "platform/dataset/DataSet.h"
#include "platform/remote/Dispatcher.h"
#include "platform/firebird/Firebird.h"
#include "platform/dataset/Provider.h"
#include "platform/firebird/Script.h"
#include "appserver/ServerThread.h"
#include "platform/remote/SoapConnection.h"
#include "tests/fixtures/TestDatabase.h"
#include "data/UDatacliente.h"

#include <QtTest>

#include <malloc.h>

#include <memory>

namespace vitaro::test {

// Stands for the data module's connection: the server's.
class RemoteTestConnection {
public:
    void setParams(const firebird::ConnectParams& params)
    {
        appserver::Settings s;
        s.database = params.database;
        s.user = params.user;
        s.password = params.password;
        s.allowAdministrator = true;
        s.port = 0;
        s.key = appserver::generateKey();
        m_server = std::make_unique<appserver::ServerThread>(s);
        if (!m_server->start()) qFatal("application server: %s", qPrintable(m_server->errorString()));
        m_client.setUrl(m_server->url());
        m_client.setKey(s.key);
        m_client.connectToServer();
    }

    void startTransaction(int id) { m_client.startTransaction(id); }
    void commit(int id) { m_client.commit(id); }
    void rollback(int id) { m_client.rollback(id); }
    bool inTransaction(int id)
    {
        bool active = false;
        m_server->invoke([&](appserver::AppServer& s) { active = s.dispatcher().inTransaction(m_client.session(), id); });
        return active;
    }

    // Publishes a provider of the server's connection under that name.
    void publish(const QString& name, const QString& table)
    {
        m_server->invoke([&](appserver::AppServer& s) { s.dispatcher().publish(name, table); });
    }
    remote::SoapConnection& client() { return m_client; }

private:
    std::unique_ptr<appserver::ServerThread> m_server;
    remote::SoapConnection m_client;
};

// Stands for a local provider: the server's provider of the same name.
class RemoteTestProvider : public dataset::Provider {
public:
    RemoteTestProvider(const QString& name, RemoteTestConnection* conn, const QString& table = {})
        : Provider(name), m_conn(conn)
    {
        conn->publish(name, table);
    }
    QVector<dataset::FieldDef> describe(const QString& sql, const QVector<QVariant>& params, int tid) override
    {
        return remote()->describe(sql, params, tid);
    }
    void fetch(const QString& sql, const QVector<QVariant>& params, int tid, dataset::FetchSink& sink) override
    {
        remote()->fetch(sql, params, tid, sink);
    }
    void execute(const QString& sql, const QVector<QVariant>& params, int tid) override
    {
        remote()->execute(sql, params, tid);
    }
    dataset::ApplyBatchResult applyChanges(const QVector<dataset::ChangeRequest>& changes, int maxErrors,
                                        int transactionId = 0) override
    {
        return remote()->applyChanges(changes, maxErrors, transactionId);
    }

private:
    dataset::Provider* remote() { return m_conn->client().provider(name()); }
    RemoteTestConnection* m_conn;
};

}  // namespace vitaro::test

#define LocalProvider ::vitaro::test::RemoteTestProvider
#define Connection ::vitaro::test::RemoteTestConnection
