#pragma once
#include <QObject>

// The certifier's digital-protocol database (its connection and login arrive with the protocol screens).
class TDM_Certificadora : public QObject {
    Q_OBJECT
public:
    explicit TDM_Certificadora(QObject* parent = nullptr);
    ~TDM_Certificadora() override;
};

extern TDM_Certificadora* DM_Certificadora;
