#pragma once

// Registers the screens of the registry extracts and imports with the form registry.
void registrarFormulariosExtratos();
