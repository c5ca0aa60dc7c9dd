#pragma once

// Registers the screens of the registers and animal records with the form registry.
void registrarFormulariosCadastros();

// One function per area, each in its own folder.
void registrarFormulariosPropriedades();
void registrarFormulariosEstoque();
void registrarFormulariosAnimais();
void registrarFormulariosLotes();
void registrarFormulariosProtocolo();
void registrarFormulariosMortes();
void registrarFormulariosMovimentacao();
void registrarFormulariosPosse();
void registrarFormulariosDesligamentos();
