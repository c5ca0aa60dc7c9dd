#pragma once
#include <QObject>

// The collection data module: exists only while the collection window is open.
class TDM_Coleta : public QObject {
    Q_OBJECT
public:
    explicit TDM_Coleta(QObject* parent = nullptr);
    ~TDM_Coleta() override;
};

extern TDM_Coleta* DM_Coleta;
