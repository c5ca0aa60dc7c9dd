#pragma once
#include "data/FbConnection.h"
#include <QTemporaryDir>
#include <memory>

// A fresh database with the program's schema and shipped rows, in a temporary folder.
// The first one built from the current scripts is kept as a template (in the system's temporary
// folder, one per version of the scripts) and copied for every later test: copying is far faster
// than running the scripts again.
class TestDatabase {
public:
    TestDatabase();
    ~TestDatabase();
    QString path() const { return m_path; }
    QString folder() const { return m_dir.path(); }
    ConnectionParams params() const;
    FbConnection& conn() { return *m_conn; }
    static QString templatePath();

private:
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<FbConnection> m_conn;
};
