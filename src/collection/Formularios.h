#pragma once

// Registers the screens of the field collection with the form registry.
void registrarFormulariosColeta();
