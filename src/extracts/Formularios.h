#pragma once

// Registers the screens of the registry extracts with the form registry.
void registrarFormulariosExtratos();
