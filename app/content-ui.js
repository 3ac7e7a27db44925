'use strict';
// The web client's own texts and the data that lays out its launchpad. Plain global constants
// only: the page loads this script first, so every later script reads them by name. Italian is the
// first language everywhere: the first member of a text pair, the default and the fallback.

// Interface texts: key -> [Italian, English]. Some keys are formed at run time from the KPI reply
// ("todo_" plus a worklist name, and bank, ar_open, ap_open, stock_value), so keep their spelling.
const UI = {
  // logon page
  tagline: ['Simulatore didattico S/4HANA · Vantrel', 'S/4HANA learning simulator · Vantrel'],
  system_client: ['Sistema / client', 'System / client'],
  language: ['Lingua', 'Language'],
  user: ['Utente', 'User'],
  password: ['Password', 'Password'],
  demo_users: [
    'Utenti demo per ruolo (password Quartio6) – clicca per scegliere:',
    'Demo users by role (password Quartio6) – click to pick:',
  ],
  logon: ['Accedi', 'Log on'],
  new_instance: ['Nuova istanza', 'New instance'],
  theme: ['Tema', 'Theme'],
  disclaimer: ['', ''],
  welcome: ['Benvenuto nel laboratorio', 'Welcome to the lab'],
  welcome_text: [
    'Un sistema ERP simulato, con i suoi dati, per esercitarti sugli argomenti delle certificazioni SAP S/4HANA senza un server SAP.',
    'A simulated ERP system with its own data to practise the SAP S/4HANA certification topics without an SAP server.',
  ],
  start_hint: [
    'Accedi come STUDENT per avere tutti i ruoli di business, poi prova GL_ACC o SALES per vedere le autorizzazioni all\'opera.',
    'Log on as STUDENT to get all business roles, then try GL_ACC or SALES to see authorizations at work.',
  ],
  loading_client: [
    'preparo il client (al primo avvio genera 6 mesi di dati)…',
    'preparing client (first start generates 6 months of data)…',
  ],
  login_failed: ['Nome utente o password errati', 'Name or password is incorrect'],

  // client wizard
  wz_s1: ['Client e società', 'Client and company'],
  wz_s2: ['Organizzazione', 'Organization'],
  wz_s3: ['Dati', 'Data'],
  wz_s4: ['Riepilogo', 'Summary'],
  wz_client: ['Numero client (3 cifre)', 'Client number (3 digits)'],
  wz_client_name: ['Descrizione client', 'Client description'],
  wz_cc: ['Codice società', 'Company code'],
  wz_cc_name: ['Ragione sociale', 'Company name'],
  country: ['Paese', 'Country'],
  city: ['Città', 'City'],
  currency: ['Valuta', 'Currency'],
  wz_s1_hint: [
    'Il client è un\'istanza indipendente con i propri dati: puoi crearne uno per corso o per studente. Piano dei conti YCOA, esercizio = anno solare (K4), area di controlling A000.',
    'A client is an independent instance with its own data: create one per course or per student. Chart of accounts YCOA, fiscal year = calendar year (K4), controlling area A000.',
  ],
  wz_group: ['Crea una seconda società (USA, USD)', 'Create a second company (US, USD)'],
  wz_group_h: [
    'Serve per consolidato, intercompany e valuta estera.',
    'Needed for consolidation, intercompany and foreign currency.',
  ],
  wz_fm: ['Attiva Funds Management (PSM)', 'Activate Funds Management (PSM)'],
  wz_fm_h: [
    'Controllo di disponibilità del budget sui centri di costo amministrativi, come nel settore pubblico.',
    'Budget availability control on administrative cost centers, as in the public sector.',
  ],
  wz_org: ['Struttura organizzativa generata', 'Generated organizational structure'],
  wz_org_h: [
    'Società → divisione (stesso codice) → magazzini 0001/0002; org. acquisti e vendite = codice società; 8 centri di costo per società; 4 profit center; 3 tipi attività; 3 classi cespiti; centri fondi FC-ADM, FC-IT, FC-COMM; 15 utenti demo.',
    'Company → plant (same code) → storage locations 0001/0002; purchasing and sales org = company code; 8 cost centers per company; 4 profit centers; 3 activity types; 3 asset classes; funds centers FC-ADM, FC-IT, FC-COMM; 15 demo users.',
  ],
  wz_sim: ['Dati simulati', 'Simulated data'],
  wz_sim_h: [
    'Il simulatore esegue davvero le transazioni giorno per giorno: acquisti, produzione, vendite, pagamenti, payroll, ammortamenti, ripartizioni.',
    'The simulator really runs the transactions day by day: purchasing, production, sales, payments, payroll, depreciation, allocations.',
  ],
  wz_imp: ['Importa da CSV', 'Import from CSV'],
  wz_imp_h: [
    'Carica anagrafiche, saldi di apertura, stock e cespiti come in un progetto di migrazione.',
    'Load master data, opening balances, stock and assets as in a migration project.',
  ],
  wz_empty: ['Istanza vuota', 'Empty instance'],
  wz_empty_h: [
    'Solo configurazione: tutti i dati li crei tu, ideale per gli esercizi guidati.',
    'Configuration only: you create all the data, suited to guided exercises.',
  ],
  wz_data: ['Dati', 'Data'],
  months: ['mesi', 'months'],
  wz_users_note: [
    'Utenti creati: STUDENT, ADMIN, GL_ACC, AP_ACC, AR_ACC, ASSET_ACC, CONTROLLER, BUYER, WAREHOUSE, SALES, PLANNER, BUDGET, HR, CFO, API_USER – password Quartio6.',
    'Users created: STUDENT, ADMIN, GL_ACC, AP_ACC, AR_ACC, ASSET_ACC, CONTROLLER, BUYER, WAREHOUSE, SALES, PLANNER, BUDGET, HR, CFO, API_USER – password Quartio6.',
  ],
  back: ['Indietro', 'Back'],
  next: ['Avanti', 'Next'],
  wz_create: ['Crea istanza', 'Create instance'],
  wz_client_err: ['Il client deve avere 3 cifre', 'Client must have 3 digits'],
  wz_client_100: ['Il client 100 è riservato alla demo', 'Client 100 is reserved for the demo'],
  wz_months: ['Mesi di storico', 'Months of history'],
  wz_volume: ['Volume', 'Volume'],
  wz_imp_hint: [
    'Scarica i modelli, compilali (separatore ; o ,) e caricali. Ordine di caricamento: conti, centri di costo, BP, materiali, stock (mov. 561), cespiti (AS91), saldi di apertura. La contropartita è il conto transitorio 19900000: a fine migrazione deve essere a zero.',
    'Download the templates, fill them (separator ; or ,) and upload. Load order: accounts, cost centers, BPs, materials, stock (mvt 561), assets (AS91), opening balances. The offset is migration clearing account 19900000: it must be zero at the end.',
  ],
  template: ['modello', 'template'],
  wz_empty_hint: [
    'Verranno creati solo configurazione, piano dei conti, centri di costo e utenti.',
    'Only configuration, chart of accounts, cost centers and users will be created.',
  ],
  wz_creating: ['Creo l\'istanza…', 'Creating instance…'],
  wz_done: ['Istanza creata:', 'Instance created:'],

  // shell, search and user menu
  system: ['Sistema', 'System'],
  portable: ['versione portable', 'portable edition'],
  online_demo: ['demo online', 'online demo'],
  search_ph: [
    'Cerca app, transazione (/nFB50) o argomento…',
    'Search apps, transaction (/nFB50) or topic…',
  ],
  help: ['Aiuto', 'Help'],
  tutor: ['Tutor', 'Tutor'],
  learning: ['Formazione', 'Learning'],
  api_explorer: ['API Explorer', 'API Explorer'],
  about: ['Informazioni', 'About'],
  logout: ['Esci', 'Log off'],
  no_results: ['Nessun risultato', 'No results'],

  // My Home
  todo_blocked_invoices: [
    'Fatture fornitore bloccate al pagamento',
    'Supplier invoices blocked for payment',
  ],
  todo_credit_blocked_orders: ['Ordini bloccati per fido', 'Credit-blocked sales orders'],
  todo_orders_to_deliver: ['Ordini cliente da consegnare', 'Sales orders to deliver'],
  todo_deliveries_to_bill: ['Consegne da fatturare', 'Deliveries to bill'],
  todo_open_goods_receipts: ['Ordini d\'acquisto in attesa di merce', 'POs awaiting goods receipt'],
  todo_overdue: ['Crediti scaduti', 'Overdue receivables'],
  good: ['Ciao', 'Hello'],
  home_sub: ['ecco la situazione di oggi', 'here is today\'s situation'],
  todos: ['Da fare', 'To-dos'],
  insights: ['Andamento', 'Insights'],
  revenue: ['Ricavi', 'Revenue'],
  profit: ['Utile', 'Profit'],
  costs: ['Costi', 'Costs'],
  cash_wc: ['Cassa e capitale circolante', 'Cash and working capital'],
  bank: ['Saldo banca', 'Bank balance'],
  ar_open: ['Crediti aperti', 'Open receivables'],
  ap_open: ['Debiti aperti', 'Open payables'],
  stock_value: ['Valore magazzino', 'Inventory value'],
  my_learning: ['Il mio percorso', 'My learning'],
  open: ['apri', 'open'],
  tx_done: ['Transazioni che hai eseguito', 'Transactions you have executed'],
  learn_hint: [
    'Apri un diagramma di processo: i passi che hai già eseguito diventano verdi.',
    'Open a process diagram: the steps you have already executed turn green.',
  ],
  favorites: ['Preferiti', 'Favorites'],
  recent: ['Usate di recente', 'Recently used'],
  spaces: ['Aree', 'Spaces'],

  // transaction screen and results
  no_auth: ['Non autorizzato con i tuoi ruoli', 'Not authorized with your roles'],
  no_auth_hint: [
    'Puoi leggere la pagina ma l\'esecuzione verrà rifiutata: è il controllo autorizzazioni (PFCG).',
    'You can read the page but execution will be refused: this is the authorization check (PFCG).',
  ],
  process: ['Processo', 'Process'],
  process_diagram: ['Diagramma del processo', 'Process diagram'],
  manual: ['Manuale', 'Manual'],
  what_happens: ['Cosa fa questa transazione', 'What this transaction does'],
  accounting_entry: ['Scrittura contabile', 'Accounting entry'],
  execute: ['Esegui', 'Execute'],
  post: ['Registra', 'Post'],
  save: ['Salva', 'Save'],
  clear: ['Pulisci', 'Clear'],
  example: ['Esempio', 'Example'],
  value_help: ['aiuto ricerca', 'value help'],
  no_params: ['Nessun parametro necessario.', 'No parameters needed.'],
  add_row: ['Riga', 'Row'],
  example_loaded: [
    'Dati di esempio inseriti: controllali e premi Registra',
    'Example data filled in: check them and press Post',
  ],
  documents: ['Documenti generati', 'Documents created'],
  how_calculated: ['Come è stato calcolato', 'How it was calculated'],

  // document display
  t_accounts: ['Conti a T', 'T-accounts'],
  t_hint: [
    'Sinistra = Dare (S), destra = Avere (H). La somma dei Dare è sempre uguale alla somma degli Avere.',
    'Left = debit (S), right = credit (H). Total debits always equal total credits.',
  ],
  doc_flow: ['Flusso documenti', 'Document flow'],

  // tools space, API explorer, table browser
  api_sub: ['OData V2/V4 e SOAP con prova dal vivo', 'OData V2/V4 and SOAP with live testing'],
  se16_sub: [
    'Visualizza le tabelle (ACDOCA, BKPF, EKKO…)',
    'Browse tables (ACDOCA, BKPF, EKKO…)',
  ],
  integration_guide: ['Guida integrazioni', 'Integration guide'],
  api_intro: [
    'Le API simulano quelle di SAP API Business Hub: autenticazione Basic, client con sap-client, token CSRF per le modifiche. Usa API_USER / Quartio6.',
    'The APIs mimic SAP API Business Hub: Basic authentication, client via sap-client, CSRF token for changes. Use API_USER / Quartio6.',
  ],
  tools: ['Strumenti', 'Tools'],
  properties: ['Proprietà', 'Properties'],
  send: ['Invia', 'Send'],
  auto_csrf: ['gestisci token CSRF', 'handle CSRF token'],
  code_snippets: [
    'Esempi di codice (curl, JavaScript, Python)',
    'Code samples (curl, JavaScript, Python)',
  ],
  data_browser: ['Browser dati', 'Data browser'],
  max_rows: ['Max righe', 'Max rows'],
  rows: ['righe', 'rows'],

  // learning pages, quiz, process diagrams
  learn_intro: [
    'Manuale contestuale, diagrammi di processo, quiz in stile certificazione ed esercizi guidati verificati sui tuoi dati.',
    'Contextual manual, process diagrams, certification-style quizzes and guided exercises checked against your data.',
  ],
  cert_map: ['Mappa certificazioni', 'Certification map'],
  cert_map_sub: ['Argomenti d\'esame → dove esercitarsi', 'Exam topics → where to practise'],
  glossary: ['Glossario', 'Glossary'],
  glossary_sub: ['Termini IT/EN', 'IT/EN terms'],
  exercises: ['Esercizi guidati', 'Guided exercises'],
  exercises_sub: ['Percorsi passo-passo con verifica', 'Step-by-step paths with checks'],
  about_sub: ['Cos\'è Zelbo, roadmap, licenza', 'What Zelbo is, roadmap, license'],
  process_diagrams: ['Diagrammi di processo', 'Process diagrams'],
  ex_intro: [
    'Ogni esercizio si considera completato quando hai eseguito tu (non il simulatore) tutte le transazioni indicate.',
    'An exercise is complete when you (not the simulator) have executed all the listed transactions.',
  ],
  cert_intro: [
    'I pesi sono indicativi e basati sui programmi di studio pubblici della formazione SAP: verifica sempre la versione d\'esame in vigore sul sito SAP Learning.',
    'The weights are indicative and based on SAP\'s public learning syllabi: always check the current exam version on the SAP Learning site.',
  ],
  topic: ['Argomento', 'Topic'],
  weight: ['Peso', 'Weight'],
  where_in_lab: ['Dove nel lab', 'Where in the lab'],
  quiz_intro: [
    'Domande in stile certificazione scritte per questo sistema: clicca una risposta per vederne la spiegazione.',
    'Certification-style questions written for this system: click an answer to see the explanation.',
  ],
  quiz_done: ['Quiz completato', 'Quiz completed'],
  proc_done: ['verde = già eseguito da te', 'green = already executed by you'],
  proc_click: [
    'clicca un passo per dettagli e scrittura contabile',
    'click a step for details and accounting entry',
  ],
  no_fi_entry: [
    'Questo passo non genera registrazioni contabili.',
    'This step creates no accounting entry.',
  ],
  objects: ['Oggetti', 'Objects'],

  // help overlay and tutor
  help_intro: [
    'I numeri viola indicano le parti della pagina: qui sotto trovi la spiegazione di ciascuna. Premi di nuovo ? o Esc per chiudere.',
    'Purple numbers mark the parts of the page: their explanation is below. Press ? again or Esc to close.',
  ],
  fields: ['Campi', 'Fields'],
  all_help: ['Aiuto completo della pagina', 'Full page help'],
  tutor_hello: [
    'Ciao! Sono il tutor di Zelbo. Chiedimi un concetto (es. «cos\'è il conto EM/FR?»), come fare un\'operazione («come registro una fattura fornitore?») o perché è uscito un errore.',
    'Hi! I\'m the Zelbo tutor. Ask me about a concept (e.g. \'what is the GR/IR account?\'), how to do something (\'how do I post a supplier invoice?\') or why an error occurred.',
  ],
  tutor_ph: ['Scrivi una domanda…', 'Type a question…'],
  ai_note: [
    'Risposta generata da un modello AI usando le sezioni del manuale indicate: verifica sempre sul manuale.',
    'Answer generated by an AI model from the manual sections listed: always double-check in the manual.',
  ],
  tutor_nohit: [
    'Non ho trovato nulla di pertinente. Prova con altre parole (es. il codice transazione) oppure sfoglia il Manuale.',
    'I found nothing relevant. Try other words (e.g. the transaction code) or browse the Manual.',
  ],
  see_also: ['Vedi anche', 'See also'],

  // offline notice and update
  offline_mode: ['offline: dati in questo dispositivo', 'offline: data on this device'],
  went_offline: [
    'Rete assente: continuo con il motore locale, sincronizzo al ritorno della rete',
    'No network: continuing with the local engine, will sync when back online',
  ],
  back_online: ['Di nuovo online: dati sincronizzati', 'Back online: data synchronized'],
  update_avail: ['Nuova versione', 'New version'],
  update_text: ['È disponibile un aggiornamento di Zelbo:', 'An Zelbo update is available:'],
  update_safe: [
    'I tuoi dati (cartella data) non vengono toccati. L\'exe viene scaricato dal canale ufficiale, verificato con SHA-256 e sostituito; il programma riparte da solo.',
    'Your data (data folder) is not touched. The exe is downloaded from the official channel, verified with SHA-256 and replaced; the program restarts by itself.',
  ],
  update_now: ['Aggiorna ora', 'Update now'],
  updating: [
    'Scarico e installo… la pagina si ricarica da sola',
    'Downloading and installing… the page will reload',
  ],
  update_failed: [
    'Aggiornamento non riuscito: scarica lo zip dal sito e sostituisci Zelbo.exe',
    'Update failed: download the zip from the website and replace Zelbo.exe',
  ],
};

// The feature list of the logon page's right-hand panel.
const UI_WELCOME = {
  it: [
    'FI: contabilità generale, fornitori, clienti, banche, cespiti, chiusure, valuta estera, ledger paralleli',
    'CO: centri di costo, attività, ripartizioni, ordini interni, costi di prodotto, margin analysis, profit center',
    'Logistica integrata: acquisti (P2P), vendite (O2C), produzione, magazzino',
    'Settore pubblico (stanziamenti, impegni, AVC), HCM e payroll, consolidato di gruppo',
    'API OData V2/V4 e SOAP per testare le integrazioni',
    'Manuale, quiz, diagrammi di processo e tutor, in italiano e inglese',
  ],
  en: [
    'FI: general ledger, payables, receivables, banking, assets, closing, foreign currency, parallel ledgers',
    'CO: cost centers, activities, allocations, internal orders, product costing, margin analysis, profit centers',
    'Integrated logistics: procurement (P2P), sales (O2C), production, inventory',
    'Public sector (budget, commitments, AVC), HCM and payroll, group consolidation',
    'OData V2/V4 and SOAP APIs to test integrations',
    'Manual, quizzes, process diagrams and tutor, in Italian and English',
  ],
};

// The theme menu, in menu order: [id of the page's data-theme attribute, title].
const THEMES = [
  ['horizon', { it: 'Horizon (chiaro)', en: 'Horizon (light)' }],
  ['evening', { it: 'Horizon sera (scuro)', en: 'Evening Horizon (dark)' }],
  ['hcb', { it: 'Alto contrasto', en: 'High contrast' }],
  ['quartz', { it: 'Quartz (Fiori 3)', en: 'Quartz (Fiori 3)' }],
  ['belize', { it: 'Belize (Fiori 2)', en: 'Belize (Fiori 2)' }],
  ['classic', { it: 'SAP GUI classico (ECC) 🕹', en: 'Classic SAP GUI (ECC) 🕹' }],
];

// The spaces bar, in order. A space is its own title object; home, tools and learn gather no
// catalog modules (the tools space builds its tiles itself).
const SPACES = [
  { id: 'home', icon: '🏠', it: 'My Home', en: 'My Home' },
  {
    id: 'fin',
    icon: '💰',
    it: 'Finanza',
    en: 'Finance',
    modules: ['FI-GL', 'FI-AP', 'FI-AR', 'FI-BL', 'FI-AA', 'FI-CLOSE'],
    desc: {
      it: 'Contabilità generale e partitari, banche, cespiti, chiusure di periodo',
      en: 'General ledger and subledgers, banking, assets, period close',
    },
  },
  {
    id: 'ctrl',
    icon: '📈',
    it: 'Controlling',
    en: 'Controlling',
    modules: ['CO-CCA', 'CO-OM', 'CO-PC', 'CO-PA'],
    desc: {
      it: 'Contabilità analitica: centri di costo, ordini, costi di prodotto, margini',
      en: 'Management accounting: cost centers, orders, product costing, margins',
    },
  },
  {
    id: 'mm',
    icon: '📦',
    it: 'Acquisti e magazzino',
    en: 'Procurement & inventory',
    modules: ['MM'],
    desc: {
      it: 'Dalla richiesta d\'acquisto al pagamento (P2P), movimenti merci',
      en: 'From requisition to payment (P2P), goods movements',
    },
  },
  {
    id: 'sd',
    icon: '🛒',
    it: 'Vendite',
    en: 'Sales',
    modules: ['SD'],
    desc: {
      it: 'Dall\'ordine all\'incasso (O2C), fido, consegne, fatturazione',
      en: 'From order to cash (O2C), credit, deliveries, billing',
    },
  },
  {
    id: 'pp',
    icon: '🏭',
    it: 'Produzione',
    en: 'Manufacturing',
    modules: ['PP'],
    desc: {
      it: 'Distinte base, cicli, ordini di produzione e conferme',
      en: 'BOMs, routings, production orders and confirmations',
    },
  },
  {
    id: 'psm',
    icon: '🏛',
    it: 'Settore pubblico',
    en: 'Public sector',
    modules: ['PSM-FM'],
    desc: {
      it: 'Funds Management: stanziamenti, variazioni, prenotazioni, impegni, AVC',
      en: 'Funds Management: budget, changes, earmarks, commitments, AVC',
    },
  },
  {
    id: 'hcm',
    icon: '👥',
    it: 'Risorse umane',
    en: 'Human resources',
    modules: ['HCM'],
    desc: {
      it: 'Anagrafica personale e payroll integrato in FI/CO',
      en: 'Employee master data and payroll integrated with FI/CO',
    },
  },
  {
    id: 'grp',
    icon: '🌐',
    it: 'Gruppo',
    en: 'Group',
    modules: ['GR'],
    desc: {
      it: 'Consolidato, conversione valuta, eliminazioni intercompany',
      en: 'Consolidation, currency translation, intercompany eliminations',
    },
  },
  {
    id: 'tools',
    icon: '🔧',
    it: 'Integrazione e strumenti',
    en: 'Integration & tools',
    desc: {
      it: 'API OData/SOAP, SE16N, utenti e ruoli, log',
      en: 'OData/SOAP APIs, SE16N, users and roles, log',
    },
  },
  {
    id: 'learn',
    icon: '🎓',
    it: 'Formazione',
    en: 'Learning',
    desc: {
      it: 'Manuale, quiz, diagrammi, certificazioni',
      en: 'Manual, quizzes, diagrams, certifications',
    },
  },
];

// How each module of the transaction catalog is presented: its title, the process diagram that
// shows it (none for ADMIN) and the manual chapter that explains it (also its quiz's id).
const MODULES = {
  'FI-GL': { icon: '📒', it: 'Contabilità generale', en: 'General ledger', proc: 'r2r', ch: 'fi-gl' },
  'FI-AP': { icon: '🧾', it: 'Contabilità fornitori', en: 'Accounts payable', proc: 'p2p', ch: 'fi-ap' },
  'FI-AR': { icon: '💶', it: 'Contabilità clienti', en: 'Accounts receivable', proc: 'o2c', ch: 'fi-ar' },
  'FI-BL': { icon: '🏦', it: 'Banche e tesoreria', en: 'Bank & cash', proc: 'cash', ch: 'fi-bl' },
  'FI-AA': { icon: '🏗', it: 'Cespiti', en: 'Asset accounting', proc: 'a2r', ch: 'fi-aa' },
  'FI-CLOSE': { icon: '🗓', it: 'Chiusure di periodo', en: 'Period-end closing', proc: 'close', ch: 'fi-close' },
  'CO-CCA': {
    icon: '🎯',
    it: 'Centri di costo e attività',
    en: 'Cost centers & activities',
    proc: 'overhead',
    ch: 'co-cca',
  },
  'CO-OM': { icon: '📌', it: 'Ordini interni', en: 'Internal orders', proc: 'overhead', ch: 'co-om' },
  'CO-PC': { icon: '🧮', it: 'Calcolo costi di prodotto', en: 'Product costing', proc: 'p2m', ch: 'co-pc' },
  'CO-PA': {
    icon: '📊',
    it: 'Margin analysis e profit center',
    en: 'Margin analysis & profit centers',
    proc: 'o2c',
    ch: 'co-pa',
  },
  MM: { icon: '📦', it: 'Gestione materiali', en: 'Materials management', proc: 'p2p', ch: 'mm' },
  SD: { icon: '🛒', it: 'Vendite e distribuzione', en: 'Sales and distribution', proc: 'o2c', ch: 'sd' },
  PP: { icon: '🏭', it: 'Pianificazione produzione', en: 'Production planning', proc: 'p2m', ch: 'pp' },
  'PSM-FM': { icon: '🏛', it: 'Funds Management', en: 'Funds Management', proc: 'fm', ch: 'psm' },
  HCM: { icon: '👥', it: 'Personale e payroll', en: 'Personnel & payroll', proc: 'h2r', ch: 'hcm' },
  GR: { icon: '🌐', it: 'Group reporting', en: 'Group reporting', proc: 'group', ch: 'gr' },
  ADMIN: { icon: '🔐', it: 'Amministrazione', en: 'Administration', ch: 'basis' },
};

// Search synonyms: a token (lower case, accents removed) -> the canonical token it is folded to,
// so that an Italian and an English query find the same documents. The two keys with a slash
// only match for a tokenizer that keeps slashes; "grir" covers the usual spelling.
const SYN = {
  fattura: 'fattura', fatture: 'fattura', invoice: 'fattura', invoices: 'fattura',
  fornitore: 'fornitore', fornitori: 'fornitore', supplier: 'fornitore', vendor: 'fornitore',
  cliente: 'cliente', clienti: 'cliente', customer: 'cliente',
  pagamento: 'pagamento', pagamenti: 'pagamento', payment: 'pagamento', payments: 'pagamento',
  ammortamento: 'ammortamento', ammortamenti: 'ammortamento', depreciation: 'ammortamento',
  cespite: 'cespite', cespiti: 'cespite', asset: 'cespite', assets: 'cespite',
  magazzino: 'magazzino', stock: 'magazzino', inventory: 'magazzino',
  ordine: 'ordine', ordini: 'ordine', order: 'ordine', orders: 'ordine',
  'em/fr': 'grir', grir: 'grir', 'gr/ir': 'grir',
  budget: 'budget', stanziamento: 'budget',
  bloccato: 'blocco', blocked: 'blocco', blocco: 'blocco', block: 'blocco',
  fido: 'credito', credit: 'credito', credito: 'credito',
  ripartizione: 'ripartizione', assessment: 'ripartizione', allocazione: 'ripartizione',
  allocation: 'ripartizione',
  consolidato: 'consolidato', consolidation: 'consolidato',
  iva: 'iva', tax: 'iva', vat: 'iva',
  periodo: 'periodo', period: 'periodo',
};
