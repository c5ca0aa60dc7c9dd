#include "TDM_Certificadora.h"

TDM_Certificadora* DM_Certificadora = nullptr;

TDM_Certificadora::TDM_Certificadora(QObject* parent) : QObject(parent) { DM_Certificadora = this; }

TDM_Certificadora::~TDM_Certificadora()
{
    if (DM_Certificadora == this)
        DM_Certificadora = nullptr;
}
