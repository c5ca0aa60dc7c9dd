#pragma once
#include <QString>

class QWidget;

// The "?" of the register screens: a page of the on-line manual on the host named in Varnel.ini
// ([Internet] Manual). Without that setting the user is told where to set it.
namespace ManualOnline {

// Address of the manual's page with the anchor ("#_Toc818609", or "" for the top of the page);
// "" when no host is configured.
QString endereco(const QString& ancora);
void abrir(const QString& ancora, QWidget* parent = nullptr);

} // namespace ManualOnline
