/* LISTA_TIPO_MORTE: the death type of each cause of death (LISTA_CAUSA_MORTE.TIPO_MORTE):
   1 slaughter, 2 natural death (disease, accident, age), 3 sacrifice (culling,
   euthanasia, sanitary sacrifice), 4 other (theft, disappearance, no information).
   Encoding: Windows-1252 (cp1252). */

INSERT INTO LISTA_TIPO_MORTE (CODIGO, DESCRICAO) VALUES (1, 'ABATE');
INSERT INTO LISTA_TIPO_MORTE (CODIGO, DESCRICAO) VALUES (2, 'NATURAL');
INSERT INTO LISTA_TIPO_MORTE (CODIGO, DESCRICAO) VALUES (3, 'SACRIFÍCIO');
INSERT INTO LISTA_TIPO_MORTE (CODIGO, DESCRICAO) VALUES (4, 'OUTROS');

ALTER SEQUENCE LISTA_TIPO_MORTE_CODIGO_G RESTART WITH 4;

COMMIT;
