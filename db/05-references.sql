-- Vitaro database: rows that records point to.
--
-- A patient's care records and the registry rows that records name by code
-- stay while something points to them: deleting them would leave a record
-- showing an empty place, clinician or type, or, for a patient, hand his
-- exams, results and dispensing history to the next patient who gets his
-- code. Each reference below is a foreign key (which also refuses a record
-- naming a row deleted meanwhile at another workstation, and carries a
-- changed patient code into his records), and each table pointed to has a
-- BEFORE DELETE trigger that refuses the delete first, with a sentence the
-- user reads (ERRO_OPERACAO). The triggers also guard a database carried
-- over with rows that already point nowhere, where upgrade-database keeps
-- those rows and cannot add the key until none is left.
--
--   patient (PACIENTES.CODIGO)   exits, exam and consultation requests,
--                                referrals, nursing procedures, agreement
--                                bookings, trip appointments
--   clinician (CORPOCLINICO)     requests (MEDICO by code, REQUERIDOPOR by
--                                name)
--   consultation type            consultation requests (CODIGOCONSULTA); the
--                                request keeps its own copy of the name
--                                (DESCRICAO)
--   referral place               referrals (LOCAL), one-off and weekly trip
--                                appointments (SETOR)
--   agreement, its service       agreement bookings (the booking keeps copies
--                                of both names)
--   class                        medicines, consumables
--   supplier                     medicines, consumables (keys of 01-tables.sql)
--   medicine                     lots and the stock ledgers (keys of
--                                01-tables.sql)
--   consumable                   its ledger (key of 01-tables.sql)
--   staff member                 trips as driver, exits as operator
--
-- An agreement's priced services are not records: deleting the agreement
-- leaves them as they are. Establishments and vehicles are guarded the same
-- way in 01-tables.sql and 04-procedures.sql.

ALTER TABLE EXAMESECONSULTAS ADD CONSTRAINT FK_EXAMESECONSULTAS_PACIENTE FOREIGN KEY (PACIENTE)
    REFERENCES PACIENTES (CODIGO) ON UPDATE CASCADE;
ALTER TABLE ENCAMINHAMENTOS ADD CONSTRAINT FK_ENCAMINHAMENTOS_PACIENTE FOREIGN KEY (PACIENTE)
    REFERENCES PACIENTES (CODIGO) ON UPDATE CASCADE;
ALTER TABLE PROCENFERMAGEM ADD CONSTRAINT FK_PROCENFERMAGEM_PACIENTE FOREIGN KEY (PACIENTE)
    REFERENCES PACIENTES (CODIGO) ON UPDATE CASCADE;
ALTER TABLE PACIENTESCONVENIO ADD CONSTRAINT FK_PACIENTESCONVENIO_PACIENTE FOREIGN KEY (PACIENTE)
    REFERENCES PACIENTES (CODIGO) ON UPDATE CASCADE;
ALTER TABLE SAIDADEMEDICAMENTOS ADD CONSTRAINT FK_SAIDADEMEDICAMENTOS_PACIENTE FOREIGN KEY (PACIENTE)
    REFERENCES PACIENTES (CODIGO) ON UPDATE CASCADE;
ALTER TABLE AGENDAMENTO ADD CONSTRAINT FK_AGENDAMENTO_PACIENTE FOREIGN KEY (CODIGOPACIENTE)
    REFERENCES PACIENTES (CODIGO) ON UPDATE CASCADE;

ALTER TABLE EXAMESECONSULTAS ADD CONSTRAINT FK_EXAMESECONSULTAS_MEDICO FOREIGN KEY (MEDICO)
    REFERENCES CORPOCLINICO (CODIGO) ON UPDATE CASCADE;
ALTER TABLE EXAMESECONSULTAS ADD CONSTRAINT FK_EXAMESECONSULTAS_TIPO FOREIGN KEY (CODIGOCONSULTA)
    REFERENCES TIPOSDECONSULTAS (CODIGO) ON UPDATE CASCADE;

ALTER TABLE ENCAMINHAMENTOS ADD CONSTRAINT FK_ENCAMINHAMENTOS_LOCAL FOREIGN KEY (LOCAL)
    REFERENCES LOCAISENCAMINHAMENTOS (CODIGO) ON UPDATE CASCADE;
ALTER TABLE AGENDAMENTO ADD CONSTRAINT FK_AGENDAMENTO_SETOR FOREIGN KEY (SETOR)
    REFERENCES LOCAISENCAMINHAMENTOS (CODIGO) ON UPDATE CASCADE;
ALTER TABLE AGENDAMENTOSEMANAL ADD CONSTRAINT FK_AGENDAMENTOSEMANAL_SETOR FOREIGN KEY (SETOR)
    REFERENCES LOCAISENCAMINHAMENTOS (CODIGO) ON UPDATE CASCADE;

ALTER TABLE PACIENTESCONVENIO ADD CONSTRAINT FK_PACIENTESCONVENIO_CONVENIO FOREIGN KEY (CODIGOCONVENIO)
    REFERENCES CONVENIOS (CODIGO) ON UPDATE CASCADE;
ALTER TABLE PACIENTESCONVENIO ADD CONSTRAINT FK_PACIENTESCONVENIO_SERVICO FOREIGN KEY (CODIGOEXAMECONSULTA)
    REFERENCES EXAMECONSULTACONVENIOS (EXAMECONSULTA) ON UPDATE CASCADE;

ALTER TABLE MEDICAMENTOS ADD CONSTRAINT FK_MEDICAMENTOS_CLASSE FOREIGN KEY (CLASSE)
    REFERENCES CLASSES (CODIGO) ON UPDATE CASCADE;
ALTER TABLE MATERIALDECONSUMO ADD CONSTRAINT FK_MATERIALDECONSUMO_CLASSE FOREIGN KEY (CLASSE)
    REFERENCES CLASSES (CODIGO) ON UPDATE CASCADE;

ALTER TABLE SAIDAVEICULOS ADD CONSTRAINT FK_SAIDAVEICULOS_MOTORISTA FOREIGN KEY (MOTORISTA)
    REFERENCES FUNCIONARIOS (CODIGO) ON UPDATE CASCADE;
-- An exit names its operator twice: by name (OPERADOR, what is shown and
-- printed) and by code. The code is guarded by the staff trigger alone,
-- which looks it up here; the stored procedures that write exits are
-- called with the logged-in user's code.
CREATE INDEX IX_SAIDADEMEDICAMENTOS_OPER ON SAIDADEMEDICAMENTOS (CODIGOOPERADOR);

SET TERM ^ ;

CREATE TRIGGER PACIENTES_BD FOR PACIENTES
ACTIVE BEFORE DELETE POSITION 0
AS
BEGIN
    IF (EXISTS (SELECT 1 FROM SAIDADEMEDICAMENTOS WHERE PACIENTE = OLD.CODIGO)) THEN
        EXCEPTION ERRO_OPERACAO 'Este paciente tem saídas de medicamentos registradas e não pode ser excluído.';
    IF (EXISTS (SELECT 1 FROM EXAMESECONSULTAS WHERE PACIENTE = OLD.CODIGO)) THEN
        EXCEPTION ERRO_OPERACAO 'Este paciente tem exames ou consultas registrados e não pode ser excluído.';
    IF (EXISTS (SELECT 1 FROM ENCAMINHAMENTOS WHERE PACIENTE = OLD.CODIGO)) THEN
        EXCEPTION ERRO_OPERACAO 'Este paciente tem encaminhamentos registrados e não pode ser excluído.';
    IF (EXISTS (SELECT 1 FROM PROCENFERMAGEM WHERE PACIENTE = OLD.CODIGO)) THEN
        EXCEPTION ERRO_OPERACAO 'Este paciente tem procedimentos de enfermagem registrados e não pode ser excluído.';
    IF (EXISTS (SELECT 1 FROM PACIENTESCONVENIO WHERE PACIENTE = OLD.CODIGO)) THEN
        EXCEPTION ERRO_OPERACAO 'Este paciente tem marcações em convênios e não pode ser excluído.';
    IF (EXISTS (SELECT 1 FROM AGENDAMENTO WHERE CODIGOPACIENTE = OLD.CODIGO)) THEN
        EXCEPTION ERRO_OPERACAO 'Este paciente tem agendamentos de viagens e não pode ser excluído.';
END^

/* The requests keep the requesting clinician's name, not his code: a
   clinician whose name a request carries stays too, unless another
   clinician of the same name remains to show it. */
CREATE TRIGGER CORPOCLINICO_BD FOR CORPOCLINICO
ACTIVE BEFORE DELETE POSITION 0
AS
BEGIN
    IF (EXISTS (SELECT 1 FROM EXAMESECONSULTAS WHERE MEDICO = OLD.CODIGO)) THEN
        EXCEPTION ERRO_OPERACAO 'Este clínico tem exames ou consultas encaminhados a ele e não pode ser excluído.';
    IF (TRIM(COALESCE(OLD.NOME, '')) <> ''
        AND EXISTS (SELECT 1 FROM EXAMESECONSULTAS WHERE REQUERIDOPOR = OLD.NOME)
        AND NOT EXISTS (SELECT 1 FROM CORPOCLINICO WHERE NOME = OLD.NOME AND CODIGO <> OLD.CODIGO)) THEN
        EXCEPTION ERRO_OPERACAO 'Este clínico consta como requerente de exames e não pode ser excluído.';
END^

CREATE TRIGGER TIPOSDECONSULTAS_BD FOR TIPOSDECONSULTAS
ACTIVE BEFORE DELETE POSITION 0
AS
BEGIN
    IF (EXISTS (SELECT 1 FROM EXAMESECONSULTAS WHERE CODIGOCONSULTA = OLD.CODIGO)) THEN
        EXCEPTION ERRO_OPERACAO 'Este tipo de consulta tem consultas registradas e não pode ser excluído.';
END^

CREATE TRIGGER LOCAISENCAMINHAMENTOS_BD FOR LOCAISENCAMINHAMENTOS
ACTIVE BEFORE DELETE POSITION 0
AS
BEGIN
    IF (EXISTS (SELECT 1 FROM ENCAMINHAMENTOS WHERE LOCAL = OLD.CODIGO)) THEN
        EXCEPTION ERRO_OPERACAO 'Este local tem encaminhamentos registrados e não pode ser excluído.';
    IF (EXISTS (SELECT 1 FROM AGENDAMENTO WHERE SETOR = OLD.CODIGO)
        OR EXISTS (SELECT 1 FROM AGENDAMENTOSEMANAL WHERE SETOR = OLD.CODIGO)) THEN
        EXCEPTION ERRO_OPERACAO 'Este local tem agendamentos de viagens e não pode ser excluído.';
END^

CREATE TRIGGER CONVENIOS_BD FOR CONVENIOS
ACTIVE BEFORE DELETE POSITION 0
AS
BEGIN
    IF (EXISTS (SELECT 1 FROM PACIENTESCONVENIO WHERE CODIGOCONVENIO = OLD.CODIGO)) THEN
        EXCEPTION ERRO_OPERACAO 'Este convênio tem pacientes marcados e não pode ser excluído.';
END^

CREATE TRIGGER EXAMECONSULTACONVENIOS_BD FOR EXAMECONSULTACONVENIOS
ACTIVE BEFORE DELETE POSITION 0
AS
BEGIN
    IF (EXISTS (SELECT 1 FROM PACIENTESCONVENIO WHERE CODIGOEXAMECONSULTA = OLD.EXAMECONSULTA)) THEN
        EXCEPTION ERRO_OPERACAO 'Esta consulta / exame tem pacientes marcados e não pode ser excluída.';
END^

CREATE TRIGGER CLASSES_BD FOR CLASSES
ACTIVE BEFORE DELETE POSITION 0
AS
BEGIN
    IF (EXISTS (SELECT 1 FROM MEDICAMENTOS WHERE CLASSE = OLD.CODIGO)
        OR EXISTS (SELECT 1 FROM MATERIALDECONSUMO WHERE CLASSE = OLD.CODIGO)) THEN
        EXCEPTION ERRO_OPERACAO 'Esta classe tem medicamentos ou materiais de consumo e não pode ser excluída.';
END^

CREATE TRIGGER FORNECEDORES_BD FOR FORNECEDORES
ACTIVE BEFORE DELETE POSITION 0
AS
BEGIN
    IF (EXISTS (SELECT 1 FROM MEDICAMENTOS WHERE FORNECEDOR = OLD.CODIGO)
        OR EXISTS (SELECT 1 FROM MATERIALDECONSUMO WHERE FORNECEDOR = OLD.CODIGO)) THEN
        EXCEPTION ERRO_OPERACAO 'Este fornecedor tem medicamentos ou materiais de consumo e não pode ser excluído.';
END^

CREATE TRIGGER MEDICAMENTOS_BD FOR MEDICAMENTOS
ACTIVE BEFORE DELETE POSITION 0
AS
BEGIN
    IF (EXISTS (SELECT 1 FROM LOTES WHERE MEDICAMENTO = OLD.CODIGO)
        OR EXISTS (SELECT 1 FROM ENTRADADEMEDICAMENTOS WHERE MEDICAMENTO = OLD.CODIGO)
        OR EXISTS (SELECT 1 FROM SAIDADEMEDICAMENTOS WHERE MEDICAMENTO = OLD.CODIGO)
        OR EXISTS (SELECT 1 FROM LOTESEXCLUIDOS WHERE MEDICAMENTO = OLD.CODIGO)
        OR EXISTS (SELECT 1 FROM SAIDASEXTORNADAS WHERE MEDICAMENTO = OLD.CODIGO)) THEN
        EXCEPTION ERRO_OPERACAO 'Este medicamento tem lotes ou movimentações de estoque e não pode ser excluído.';
END^

CREATE TRIGGER MATERIALDECONSUMO_BD FOR MATERIALDECONSUMO
ACTIVE BEFORE DELETE POSITION 0
AS
BEGIN
    IF (EXISTS (SELECT 1 FROM FLUXOMATCONSUMO WHERE MATERIAL = OLD.CODIGO)) THEN
        EXCEPTION ERRO_OPERACAO 'Este material tem movimentações de estoque e não pode ser excluído.';
END^

/* Who drove and who dispensed stays known. An account that must no longer
   log in gets an expiry date instead. */
CREATE TRIGGER FUNCIONARIOS_BD FOR FUNCIONARIOS
ACTIVE BEFORE DELETE POSITION 0
AS
BEGIN
    IF (EXISTS (SELECT 1 FROM SAIDAVEICULOS WHERE MOTORISTA = OLD.CODIGO)) THEN
        EXCEPTION ERRO_OPERACAO 'Este funcionário tem viagens como motorista e não pode ser excluído; '
            || 'para tirar seu acesso ao sistema, preencha a Data da Aspiração.';
    IF (EXISTS (SELECT 1 FROM SAIDADEMEDICAMENTOS WHERE CODIGOOPERADOR = OLD.CODIGO)) THEN
        EXCEPTION ERRO_OPERACAO 'Este funcionário tem saídas de medicamentos registradas e não pode ser excluído; '
            || 'para tirar seu acesso ao sistema, preencha a Data da Aspiração.';
END^

SET TERM ; ^
