#pragma once

// Registers the screens of the reports with the form registry.
void registrarFormulariosRelatorios();
