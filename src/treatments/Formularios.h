#pragma once

// Registers the screens of the sanitary treatments with the form registry.
void registrarFormulariosTratamentos();
