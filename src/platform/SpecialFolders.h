#pragma once
#include <QString>

// The user's Desktop and Documents folders (file dialogs open at the Desktop, package exports at Documents).
namespace SpecialFolders {
QString desktop();
QString documents();
} // namespace SpecialFolders
