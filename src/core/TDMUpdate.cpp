#include "TDMUpdate.h"

TDMUpdate* DMUpdate = nullptr;

TDMUpdate::TDMUpdate(QObject* parent) : QObject(parent) { DMUpdate = this; }

TDMUpdate::~TDMUpdate()
{
    if (DMUpdate == this)
        DMUpdate = nullptr;
}

void TDMUpdate::AtualizarBanco()
{
    // The comparison of an older database with the target schema comes with the upgrade screen;
    // databases made by this version already have the target schema.
}
