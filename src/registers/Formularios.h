#pragma once

// Registers the screens of the registers (producers, farms, stock, animals, lots, movements...) with the form registry.
void registrarFormulariosCadastros();
