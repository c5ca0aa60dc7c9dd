#include "TDM_Coleta.h"

TDM_Coleta* DM_Coleta = nullptr;

TDM_Coleta::TDM_Coleta(QObject* parent) : QObject(parent) { DM_Coleta = this; }

TDM_Coleta::~TDM_Coleta()
{
    if (DM_Coleta == this)
        DM_Coleta = nullptr;
}
