#pragma once
#include <QApplication>

// The application object: errors no screen caught end up in the data module's handler
// instead of ending the program.
class TelvaApplication : public QApplication {
    Q_OBJECT
public:
    TelvaApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
