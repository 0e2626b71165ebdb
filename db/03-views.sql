-- Vitaro database: read-only views.
--
-- Medicine stock lives in LOTES (per lot and site); the entries, exits,
-- removals and reversals are the ledger tables written by the procedures of
-- 04-procedures.sql. A reversed exit (CANCELADA = 'Y') counts nowhere: the
-- views of exits leave it out. Consumables keep no lots: their stock per
-- site is the sum of their movements in FLUXOMATCONSUMO.

-- Medicines that have stock in some lot, at any site. The dispensing search
-- narrows this to the workstation's site itself.
CREATE VIEW MEDCOMESTOQUE (CODIGO, NOME) AS
SELECT M.CODIGO, M.NOME
FROM MEDICAMENTOS M
WHERE EXISTS (SELECT 1 FROM LOTES L
              WHERE L.MEDICAMENTO = M.CODIGO AND L.QUANTIDADE > 0);

-- Lot entries with the medicine's name and current unit cost.
CREATE VIEW ENTMEDICAMENTOS (CODIGO, NOME, CUSTO, QUANTIDADE, DATA,
                             CODIGOUNIDADE, UNIDADE, LOTE, VALIDADE) AS
SELECT M.CODIGO, M.NOME, M.CUSTO, E.QUANTIDADE, E.DATA,
       E.CODIGOUNIDADE, E.UNIDADE, E.LOTE, E.VALIDADE
FROM ENTRADADEMEDICAMENTOS E
JOIN MEDICAMENTOS M ON M.CODIGO = E.MEDICAMENTO;

-- Exits to patients that were not reversed, with the medicine's name and
-- current unit cost.
CREATE VIEW SAIDAMEDICAMENTOS (CODIGO, NOME, CUSTO, QUANTIDADE, DATA,
                               CODIGOUNIDADE, UNIDADE, LOTE, PACIENTE) AS
SELECT M.CODIGO, M.NOME, M.CUSTO, S.QUANTIDADE, S.DATA,
       S.CODIGOUNIDADE, S.UNIDADE, S.LOTE, S.PACIENTE
FROM SAIDADEMEDICAMENTOS S
JOIN MEDICAMENTOS M ON M.CODIGO = S.MEDICAMENTO
WHERE COALESCE(S.CANCELADA, 'N') <> 'Y';

-- Exits not reversed, per patient. CODIGO and NOME are the patient's; an
-- exit whose patient row is gone keeps its code with an empty name.
CREATE VIEW SAIDAMEDICAMENTOSPORPACIENTE (CODIGO, NOME, CODMED, MEDICAMENTO,
                                          DATA, HORA, QUANTIDADE, OPERADOR,
                                          CODIGOUNIDADE, UNIDADE) AS
SELECT S.PACIENTE, P.NOME, M.CODIGO, M.NOME,
       S.DATA, S.HORA, S.QUANTIDADE, S.OPERADOR,
       S.CODIGOUNIDADE, S.UNIDADE
FROM SAIDADEMEDICAMENTOS S
JOIN MEDICAMENTOS M ON M.CODIGO = S.MEDICAMENTO
LEFT JOIN PACIENTES P ON P.CODIGO = S.PACIENTE
WHERE COALESCE(S.CANCELADA, 'N') <> 'Y';

-- Medicines to order: those whose stock over all sites (0 without lots;
-- removed lots are no longer in it) is below their ideal stock or below
-- their minimum stock, also when the ideal is empty. SALDO is what is
-- missing to reach the ideal, or the minimum when the ideal is empty (or
-- zero).
CREATE VIEW ESTOQUEDEMEDICAMENTOS (CODIGO, NOME, UNIDADE, ESTOQUEMINIMO,
                                   ESTOQUEATUAL, SALDO, ESTOQUEIDEAL) AS
SELECT C.CODIGO, C.NOME, C.UNIDADE, C.ESTOQUEMINIMO,
       C.ATUAL,
       CAST(COALESCE(NULLIF(C.ESTOQUEIDEAL, 0), C.ESTOQUEMINIMO) - C.ATUAL AS NUMERIC(15,3)),
       C.ESTOQUEIDEAL
FROM (SELECT M.CODIGO, M.NOME, M.UNIDADE, M.ESTOQUEMINIMO, M.ESTOQUEIDEAL,
             CAST(COALESCE((SELECT SUM(L.QUANTIDADE) FROM LOTES L
                            WHERE L.MEDICAMENTO = M.CODIGO), 0)
                  AS NUMERIC(15,3)) AS ATUAL
      FROM MEDICAMENTOS M) C
WHERE C.ATUAL < C.ESTOQUEIDEAL OR C.ATUAL < C.ESTOQUEMINIMO;

-- Consumables stock per material and site: entries minus requisitions.
CREATE VIEW ESTOQUEMATCONSUMO (MATERIAL, CODIGOUNIDADE, QUANTIDADE) AS
SELECT F.MATERIAL, F.CODIGOUNIDADE,
       CAST(SUM(COALESCE(F.ENTRADA, 0) - COALESCE(F.SAIDA, 0)) AS NUMERIC(15,3))
FROM FLUXOMATCONSUMO F
GROUP BY F.MATERIAL, F.CODIGOUNIDADE;

-- The same stock with the material's code and name, as the requisition
-- lists it: one row per material and site where it has movements.
CREATE VIEW ESTMATCONSUMO (CODIGO, NOME, QUANTIDADE, CODIGOUNIDADE) AS
SELECT M.CODIGO, M.NOME,
       CAST(SUM(COALESCE(F.ENTRADA, 0) - COALESCE(F.SAIDA, 0)) AS NUMERIC(15,3)),
       F.CODIGOUNIDADE
FROM FLUXOMATCONSUMO F
JOIN MATERIALDECONSUMO M ON M.CODIGO = F.MATERIAL
GROUP BY M.CODIGO, M.NOME, F.CODIGOUNIDADE;
