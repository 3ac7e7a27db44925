'use strict';
// The web client's own texts and the data that lays out its launchpad, then the help around the
// transaction forms (field labels and explanations, transaction help) and what lets a student try
// things at once (worked examples, error hints, API samples, CSV templates, help-overlay texts and
// the tutor's suggestions). Plain global constants only: the page loads this script first, so every
// later script reads them by name. Italian is the first language everywhere: the first member of a
// text pair, the default and the fallback. The texts hold no markup; the application inserts them
// as they are.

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
  wz_cc_err: ['Il codice società deve avere 4 caratteri', 'Company code must have 4 characters'],
  wz_months: ['Mesi di storico', 'Months of history'],
  wz_months_err: [
    'Il numero di mesi deve essere un intero da 1 a 24',
    'The number of months must be a whole number from 1 to 24',
  ],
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
  rows_of: ['di', 'of'],
  more_rows: [
    'Per vedere le altre righe, aumenta "Max righe" ed esegui di nuovo.',
    'To see the other rows, raise "Max rows" and execute again.',
  ],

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
    'Ogni esercizio si considera completato quando hai eseguito tu (non il simulatore) tutte le transazioni indicate. Gli esercizi da 1 a 10 usano i dati demo del client 100 e vanno fatti in ordine: ognuno lascia al successivo i dati che gli servono.',
    'An exercise is complete when you (not the simulator) have executed all the listed transactions. Exercises 1 to 10 use the demo data of client 100 and are done in order: each leaves the next one the data it needs.',
  ],
  ex_client: ['Client', 'Client'],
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

// Search synonyms: a word -> the word it is folded to, so that an Italian and an English query
// find the same documents. Both sides go through the search's one stemming rule (kbStem), so a
// word stands here once for all its forms ("fattura" for fatture, "invoice" for invoices and
// invoicing); what is listed is only what no inflection joins: the other language's word, and a
// verb or a noun of the same thing whose stem differs. A word whose stem is a word of the other
// language stays out: "entry" is "entr", as the Italian "entro" is. The two keys with a slash only
// match for a tokenizer that keeps slashes; "grir" covers the usual spelling.
const SYN = {
  invoice: 'fattura', bill: 'fattura', fatturazione: 'fattura',
  supplier: 'fornitore', vendor: 'fornitore',
  customer: 'cliente',
  payment: 'pagamento', pay: 'pagamento', paid: 'pagamento', pagare: 'pagamento', pagato: 'pagamento',
  depreciation: 'ammortamento', depreciate: 'ammortamento', ammortizzare: 'ammortamento',
  asset: 'cespite',
  stock: 'magazzino', inventory: 'magazzino',
  order: 'ordine',
  'em/fr': 'grir', 'gr/ir': 'grir',
  stanziamento: 'budget',
  bloccato: 'blocco', blocked: 'blocco', block: 'blocco',
  fido: 'credito', credit: 'credito',
  assessment: 'ripartizione', allocazione: 'ripartizione', allocation: 'ripartizione',
  consolidation: 'consolidato',
  tax: 'iva', vat: 'iva',
  dun: 'sollecito', dunning: 'sollecito', reminder: 'sollecito',
  delivery: 'consegna', deliver: 'consegna',
  buy: 'acquisto', purchase: 'acquisto', acquisizione: 'acquisto', acquisition: 'acquisto',
  vendere: 'vendita', sell: 'vendita', sale: 'vendita', retirement: 'vendita',
  assumere: 'assunzione', hire: 'assunzione',
  employee: 'dipendente',
  receipt: 'entrata', goods: 'merci',
  reverse: 'storno', reversal: 'storno',
  chiudere: 'chiusura', close: 'chiusura',
  release: 'sblocco',
  center: 'centro',
  create: 'crea',
  post: 'registra', enter: 'registra',
};

// ---- field and transaction help ----------------------------------------------------------------

// Form fields by parameter name, top-level fields and line columns alike: the label (the entry is
// its own text object), the explanation `h` and, where there is one, the technical name `sap` of
// the field in the outside data model. The keys are the catalog's field names exactly, plus
// gross_m, the monthly pay of the hire form.
const FIELDS = {
  company: {
    it: 'Società',
    en: 'Company code',
    sap: 'BUKRS',
    h: {
      it: 'Entità legale con un proprio bilancio (tabella T001). Vuoto = società principale.',
      en: 'Legal entity with its own financial statements (table T001). Empty = main company.',
    },
  },
  pdate: {
    it: 'Data registrazione',
    en: 'Posting date',
    sap: 'BUDAT',
    h: {
      it: 'Determina periodo ed esercizio. Il periodo deve essere aperto (OB52). Vuoto = oggi.',
      en: 'Determines period and fiscal year. The period must be open (OB52). Empty = today.',
    },
  },
  ddate: {
    it: 'Data documento',
    en: 'Document date',
    sap: 'BLDAT',
    h: {
      it: 'Data del documento originale (es. data fattura); base per la scadenza.',
      en: 'Date of the original document (e.g. invoice date); baseline for due date.',
    },
  },
  ref: {
    it: 'Riferimento',
    en: 'Reference',
    sap: 'XBLNR',
    h: {
      it: 'Numero del documento esterno (es. n. fattura del fornitore). Serve per la ricerca e l\'abbinamento bancario.',
      en: 'External document number (e.g. supplier invoice no.). Used for search and bank matching.',
    },
  },
  text: {
    it: 'Testo',
    en: 'Text',
    sap: 'BKTXT/SGTXT',
    h: { it: 'Testo libero.', en: 'Free text.' },
  },
  curr: {
    it: 'Valuta',
    en: 'Currency',
    sap: 'WAERS',
    h: {
      it: 'Valuta del documento. Se diversa dalla valuta della società si usa il cambio della data (TCURR).',
      en: 'Document currency. If different from company currency, the rate of the date is used (TCURR).',
    },
  },
  lines: {
    it: 'Righe',
    en: 'Line items',
    h: {
      it: 'Righe della scrittura: il totale Dare deve essere uguale al totale Avere.',
      en: 'Journal entry lines: total debit must equal total credit.',
    },
  },
  gl: {
    it: 'Conto Co.Ge.',
    en: 'G/L account',
    sap: 'HKONT',
    h: {
      it: 'Conto del piano dei conti YCOA. I conti di riconciliazione (clienti/fornitori/cespiti), magazzino, IVA ed EM/FR si alimentano solo automaticamente.',
      en: 'Account of chart of accounts YCOA. Reconciliation (customers/suppliers/assets), inventory, tax and GR/IR accounts can only be posted automatically.',
    },
  },
  dc: {
    it: 'Dare/Avere',
    en: 'Debit/Credit',
    sap: 'SHKZG',
    h: { it: 'S = Dare (Soll), H = Avere (Haben).', en: 'S = debit (Soll), H = credit (Haben).' },
  },
  amt: {
    it: 'Importo',
    en: 'Amount',
    sap: 'WRBTR',
    h: {
      it: 'Importo in valuta documento, sempre positivo: il segno viene da Dare/Avere.',
      en: 'Amount in document currency, always positive: sign comes from debit/credit.',
    },
  },
  cc: {
    it: 'Centro di costo',
    en: 'Cost center',
    sap: 'KOSTL',
    h: {
      it: 'Oggetto CO che raccoglie i costi per responsabilità. Necessario sui conti di costo (oppure un ordine). Deriva il profit center.',
      en: 'CO object collecting costs by responsibility. Required on expense accounts (or an order). Derives the profit center.',
    },
  },
  order: {
    it: 'Ordine',
    en: 'Order',
    sap: 'AUFNR',
    h: {
      it: 'Ordine interno o di produzione che raccoglie costi temporanei, poi liquidati (KO88).',
      en: 'Internal or production order collecting temporary costs, later settled (KO88).',
    },
  },
  ledger: {
    it: 'Ledger',
    en: 'Ledger',
    sap: 'RLDNR',
    h: {
      it: '0L = ledger principale (IFRS), 2L = ledger locale. Le registrazioni senza ledger valgono per tutti.',
      en: '0L = leading ledger (IFRS), 2L = local ledger. Postings without ledger apply to all.',
    },
  },
  rev_date: {
    it: 'Data storno',
    en: 'Reversal date',
    h: {
      it: 'Data in cui F.81 storna automaticamente il rateo (di solito il 1° del mese successivo).',
      en: 'Date on which F.81 automatically reverses the accrual (usually the 1st of next month).',
    },
  },
  key_date: {
    it: 'Data chiave',
    en: 'Key date',
    h: {
      it: 'Data di riferimento della valutazione o del report.',
      en: 'Reference date of valuation or report.',
    },
  },
  doc: {
    it: 'Numero documento',
    en: 'Document number',
    sap: 'BELNR',
    h: {
      it: 'Numero del documento contabile (univoco per società ed esercizio).',
      en: 'Accounting document number (unique per company code and fiscal year).',
    },
  },
  year: {
    it: 'Esercizio',
    en: 'Fiscal year',
    sap: 'GJAHR',
    h: { it: 'Vuoto = anno corrente.', en: 'Empty = current year.' },
  },
  period: {
    it: 'Periodo',
    en: 'Period',
    sap: 'MONAT',
    h: {
      it: 'Mese dell\'esercizio (1-12). Vuoto = mese corrente / intero anno nei report.',
      en: 'Month of fiscal year (1-12). Empty = current month / whole year in reports.',
    },
  },
  key: {
    it: 'Conto / partner',
    en: 'Account / partner',
    h: { it: 'Filtro per conto o BP. Vuoto = tutti.', en: 'Filter by account or BP. Empty = all.' },
  },
  status: {
    it: 'Stato partite',
    en: 'Item status',
    h: {
      it: 'Aperte = non ancora pareggiate; pareggiate = chiuse da un pagamento o da un pareggio.',
      en: 'Open = not yet cleared; cleared = closed by a payment or clearing.',
    },
  },
  id: {
    it: 'Codice',
    en: 'ID',
    h: {
      it: 'Identificativo dell\'oggetto. Per BP e materiali si può lasciare vuoto (numerazione interna).',
      en: 'Object identifier. For BPs and materials it can be left empty (internal numbering).',
    },
  },
  name: { it: 'Nome', en: 'Name', h: { it: 'Nome.', en: 'Name.' } },
  typ: {
    it: 'Tipo',
    en: 'Type',
    h: {
      it: 'FS00: BS stato patrimoniale, PL conto economico, SEC secondario. FMBB: ORIG stanziamento iniziale, SUPL integrazione, RETN restituzione, TRAN trasferimento.',
      en: 'FS00: BS balance sheet, PL P&L, SEC secondary. FMBB: ORIG original, SUPL supplement, RETN return, TRAN transfer.',
    },
  },
  cat: {
    it: 'Categoria elemento di costo',
    en: 'Cost element category',
    sap: 'KSTAR/KATYP',
    h: {
      it: '1 costi primari, 11 ricavi, 21 liquidazione, 42 ripartizione, 43 attività interna.',
      en: '1 primary costs, 11 revenues, 21 settlement, 42 assessment, 43 internal activity.',
    },
  },
  recon: {
    it: 'Conto riconciliazione',
    en: 'Reconciliation account',
    sap: 'MITKZ',
    h: {
      it: 'AP/AR/AA: il conto riepiloga un partitario e non si registra direttamente.',
      en: 'AP/AR/AA: the account summarizes a subledger and cannot be posted directly.',
    },
  },
  oim: {
    it: 'Gestione partite aperte',
    en: 'Open item management',
    sap: 'XOPVW',
    h: {
      it: 'Le righe restano aperte fino al pareggio (es. conto transitorio della banca, EM/FR).',
      en: 'Lines stay open until cleared (e.g. bank clearing, GR/IR).',
    },
  },
  def_cc: {
    it: 'CdC di default',
    en: 'Default cost center',
    h: {
      it: 'Centro di costo proposto automaticamente (OKB9) quando non si indica un oggetto CO.',
      en: 'Cost center proposed automatically (OKB9) when no CO object is given.',
    },
  },
  ci: {
    it: 'Posta impegni',
    en: 'Commitment item',
    sap: 'FIPEX',
    h: {
      it: 'Classificazione FM di spese/entrate (es. SERVIZI, BENI, PERSONALE). Derivata dal conto.',
      en: 'FM classification of expense/revenue (e.g. SERVIZI services, BENI goods, PERSONALE personnel). Derived from the account.',
    },
  },
  cust: {
    it: 'Cliente',
    en: 'Customer',
    sap: 'KUNNR',
    h: { it: 'BP con ruolo cliente (FLCU01).', en: 'BP with customer role (FLCU01).' },
  },
  supp: {
    it: 'Fornitore',
    en: 'Supplier',
    sap: 'LIFNR',
    h: { it: 'BP con ruolo fornitore (FLVN01).', en: 'BP with supplier role (FLVN01).' },
  },
  bp: {
    it: 'Business Partner',
    en: 'Business partner',
    sap: 'PARTNER',
    h: {
      it: 'Cliente o fornitore (oggetto BP unico in S/4HANA).',
      en: 'Customer or supplier (single BP object in S/4HANA).',
    },
  },
  country: {
    it: 'Paese',
    en: 'Country',
    sap: 'LAND1',
    h: {
      it: 'Determina l\'IVA (nazionale/estero) e il conto ricavi.',
      en: 'Determines tax (domestic/foreign) and revenue account.',
    },
  },
  city: { it: 'Città', en: 'City', h: { it: '', en: '' } },
  street: { it: 'Via', en: 'Street', h: { it: '', en: '' } },
  vat: {
    it: 'Partita IVA',
    en: 'VAT number',
    sap: 'STCEG',
    h: { it: 'Identificativo fiscale.', en: 'Tax identifier.' },
  },
  email: { it: 'E-mail', en: 'E-mail', h: { it: '', en: '' } },
  iban: {
    it: 'IBAN',
    en: 'IBAN',
    h: {
      it: 'Coordinate bancarie per i pagamenti (F110).',
      en: 'Bank details for payments (F110).',
    },
  },
  terms: {
    it: 'Giorni di pagamento',
    en: 'Payment terms (days)',
    sap: 'ZTERM',
    h: { it: 'Scadenza = data documento + giorni.', en: 'Due date = document date + days.' },
  },
  credit_limit: {
    it: 'Fido',
    en: 'Credit limit',
    sap: 'CREDIT_LIMIT',
    h: {
      it: 'Fido: se l\'esposizione lo supera, l\'ordine cliente viene bloccato (0 = nessun controllo).',
      en: 'Credit limit: if exposure exceeds it, the sales order is blocked (0 = no check).',
    },
  },
  discount: {
    it: 'Sconto cliente %',
    en: 'Customer discount %',
    h: { it: 'Condizione K007 applicata in VA01.', en: 'Condition K007 applied in VA01.' },
  },
  blocked: {
    it: 'Blocco registrazioni',
    en: 'Posting block',
    h: {
      it: 'Impedisce nuove registrazioni con questo BP.',
      en: 'Prevents new postings with this BP.',
    },
  },
  pay_block: {
    it: 'Blocco pagamento',
    en: 'Payment block',
    sap: 'ZLSPR',
    h: {
      it: 'La partita (o il fornitore) è esclusa da F110 fino allo sblocco (MRBR).',
      en: 'The item (or supplier) is excluded from F110 until released (MRBR).',
    },
  },
  add_cust: { it: 'Aggiungi ruolo cliente', en: 'Add customer role', h: { it: '', en: '' } },
  add_supp: { it: 'Aggiungi ruolo fornitore', en: 'Add supplier role', h: { it: '', en: '' } },
  gross: {
    it: 'Importo lordo (controllo)',
    en: 'Gross amount (check)',
    h: {
      it: 'Facoltativo: se indicato deve essere uguale a imponibile + IVA, altrimenti \'saldo non zero\'.',
      en: 'Optional: if entered it must equal net + tax, otherwise \'balance not zero\'.',
    },
  },
  tax: {
    it: 'Codice IVA',
    en: 'Tax code',
    sap: 'MWSKZ',
    h: {
      it: 'V1 = IVA a credito 22%, A1 = IVA a debito 22%, V0/A0 = esente.',
      en: 'V1 = input tax 22%, A1 = output tax 22%, V0/A0 = exempt.',
    },
  },
  commit: {
    it: 'Impegno FM',
    en: 'FM commitment',
    h: {
      it: 'Impegno di fondi (FMZ1) consumato da questa fattura: libera l\'impegno e registra il consuntivo.',
      en: 'Funds commitment (FMZ1) consumed by this invoice: it releases the commitment and records actuals.',
    },
  },
  material: {
    it: 'Materiale',
    en: 'Material',
    sap: 'MATNR',
    h: { it: 'Codice del materiale.', en: 'Material number.' },
  },
  bank: {
    it: 'Conto banca',
    en: 'Bank account',
    h: {
      it: 'Conto Co.Ge. della banca (default 11001000).',
      en: 'Bank G/L account (default 11001000).',
    },
  },
  amount: {
    it: 'Importo',
    en: 'Amount',
    h: { it: 'Importo dell\'operazione.', en: 'Transaction amount.' },
  },
  docs: {
    it: 'Documenti da pareggiare',
    en: 'Documents to clear',
    h: {
      it: 'Numeri di documento separati da virgole. Vuoto = tutte le partite aperte del BP.',
      en: 'Document numbers separated by commas. Empty = all open items of the BP.',
    },
  },
  run_date: {
    it: 'Data esecuzione',
    en: 'Run date',
    h: {
      it: 'Data di esecuzione (e data di registrazione dei pagamenti).',
      en: 'Run date (and posting date of payments).',
    },
  },
  run_id: {
    it: 'Identificativo',
    en: 'Identification',
    h: { it: 'Nome dell\'esecuzione (es. R1211).', en: 'Run name (e.g. R1211).' },
  },
  next_run: {
    it: 'Prossima esecuzione',
    en: 'Next run date',
    h: {
      it: 'Si pagano le partite che scadrebbero prima della prossima esecuzione.',
      en: 'Items that would fall due before the next run are paid.',
    },
  },
  execute: {
    it: 'Esegui pagamenti',
    en: 'Execute payments',
    h: {
      it: 'Non spuntato = solo proposta (nessuna registrazione).',
      en: 'Unchecked = proposal only (no posting).',
    },
  },
  date: { it: 'Data', en: 'Date', h: { it: '', en: '' } },
  cls: {
    it: 'Classe cespite',
    en: 'Asset class',
    sap: 'ANLKL',
    h: {
      it: 'Determina conti, vita utile di default e numerazione.',
      en: 'Determines accounts, default useful life and numbering.',
    },
  },
  desc: { it: 'Descrizione', en: 'Description', h: { it: '', en: '' } },
  life_m: {
    it: 'Vita utile (mesi)',
    en: 'Useful life (months)',
    h: { it: 'Vuoto = valore della classe.', en: 'Empty = class default.' },
  },
  serial: { it: 'Matricola', en: 'Serial number', h: { it: '', en: '' } },
  asset: {
    it: 'Cespite',
    en: 'Asset',
    sap: 'ANLN1',
    h: { it: 'Numero principale del cespite.', en: 'Main asset number.' },
  },
  revenue: {
    it: 'Ricavo di vendita',
    en: 'Sales revenue',
    h: {
      it: 'Prezzo di vendita del cespite (al netto dell\'IVA).',
      en: 'Asset sales price (net of tax).',
    },
  },
  test: {
    it: 'Esecuzione di test',
    en: 'Test run',
    h: {
      it: 'Calcola e mostra il risultato senza registrare.',
      en: 'Calculates and shows the result without posting.',
    },
  },
  post: {
    it: 'Registra',
    en: 'Post',
    h: { it: 'Non spuntato mostra solo il calcolo.', en: 'Unchecked shows the calculation only.' },
  },
  from: {
    it: 'Da (AAAAPP)',
    en: 'From (YYYYPP)',
    h: {
      it: 'OB52: primo periodo aperto, es. 202601. Report CO: periodo iniziale.',
      en: 'OB52: first open period, e.g. 202601. CO reports: start period.',
    },
  },
  to: {
    it: 'A (AAAAPP)',
    en: 'To (YYYYPP)',
    h: {
      it: 'OB52: ultimo periodo aperto, es. 202612. Report CO: periodo finale.',
      en: 'OB52: last open period, e.g. 202612. CO reports: end period.',
    },
  },
  pc: {
    it: 'Profit center',
    en: 'Profit center',
    sap: 'PRCTR',
    h: {
      it: 'Unità di responsabilità sul risultato; derivata su ogni riga del giornale.',
      en: 'Unit of profit responsibility; derived on every journal line.',
    },
  },
  resp: { it: 'Responsabile', en: 'Person responsible', h: { it: '', en: '' } },
  fc: {
    it: 'Centro fondi',
    en: 'Funds center',
    sap: 'FICTR',
    h: {
      it: 'Unità organizzativa del budget FM (chi spende).',
      en: 'FM budget organizational unit (who spends).',
    },
  },
  uom: { it: 'Unità di misura', en: 'Unit of measure', h: { it: '', en: '' } },
  act: {
    it: 'Tipo attività',
    en: 'Activity type',
    sap: 'LSTAR',
    h: {
      it: 'Prestazione interna misurabile (ore uomo, ore macchina).',
      en: 'Measurable internal service (labor hours, machine hours).',
    },
  },
  rate: {
    it: 'Tariffa',
    en: 'Price',
    h: { it: 'Prezzo per unità di attività (KP26).', en: 'Price per activity unit (KP26).' },
  },
  sender: {
    it: 'CdC emittente',
    en: 'Sender cost center',
    h: {
      it: 'Centro che fornisce l\'attività o i cui costi vengono ripartiti.',
      en: 'Center providing the activity or whose costs are allocated.',
    },
  },
  qty: { it: 'Quantità', en: 'Quantity', h: { it: '', en: '' } },
  rcv_cc: { it: 'CdC ricevente', en: 'Receiver cost center', h: { it: '', en: '' } },
  rcv_order: { it: 'Ordine ricevente', en: 'Receiver order', h: { it: '', en: '' } },
  receivers: {
    it: 'Riceventi',
    en: 'Receivers',
    h: {
      it: 'Centri di costo e percentuali (totale 100).',
      en: 'Cost centers and percentages (total 100).',
    },
  },
  pct: { it: '%', en: '%', h: { it: '', en: '' } },
  cycle: {
    it: 'Ciclo',
    en: 'Cycle',
    h: {
      it: 'Ciclo di ripartizione definito con KSU1.',
      en: 'Assessment cycle defined with KSU1.',
    },
  },
  obj: { it: 'Oggetto CO', en: 'CO object', h: { it: 'Vuoto = tutti.', en: 'Empty = all.' } },
  settle_to: {
    it: 'Ricevente liquidazione',
    en: 'Settlement receiver',
    h: {
      it: 'Centro di costo che riceve i costi dell\'ordine con KO88.',
      en: 'Cost center receiving the order costs via KO88.',
    },
  },
  close: {
    it: 'Chiudi ordine',
    en: 'Close order',
    h: {
      it: 'Stato CLSD: nessuna ulteriore registrazione.',
      en: 'Status CLSD: no further postings.',
    },
  },
  release: {
    it: 'Rilascia',
    en: 'Release',
    h: {
      it: 'CK11N: aggiorna il prezzo standard (CK24), CO01: stato REL.',
      en: 'CK11N: update standard price (CK24), CO01: status REL.',
    },
  },
  by: {
    it: 'Caratteristica',
    en: 'Characteristic',
    h: {
      it: 'Analisi per cliente, materiale o profit center.',
      en: 'Analysis by customer, material or profit center.',
    },
  },
  mtype: {
    it: 'Tipo materiale',
    en: 'Material type',
    sap: 'MTART',
    h: {
      it: 'ROH materia prima, HALB semilavorato, FERT prodotto finito, HAWA merce.',
      en: 'ROH raw, HALB semi-finished, FERT finished, HAWA trading goods.',
    },
  },
  price_ctrl: {
    it: 'Controllo prezzo',
    en: 'Price control',
    sap: 'VPRSV',
    h: {
      it: 'S = standard (fisso), V = medio mobile.',
      en: 'S = standard (fixed), V = moving average.',
    },
  },
  price: {
    it: 'Prezzo',
    en: 'Price',
    h: { it: 'Prezzo unitario netto.', en: 'Net unit price.' },
  },
  sales: {
    it: 'Prezzo di vendita',
    en: 'Sales price',
    h: { it: 'Condizione PR00.', en: 'Condition PR00.' },
  },
  group: { it: 'Gruppo merci', en: 'Material group', h: { it: '', en: '' } },
  items: { it: 'Posizioni', en: 'Items', h: { it: '', en: '' } },
  mat: { it: 'Materiale', en: 'Material', sap: 'MATNR', h: { it: '', en: '' } },
  plant: {
    it: 'Divisione',
    en: 'Plant',
    sap: 'WERKS',
    h: {
      it: 'Sede logistica; appartiene a una società.',
      en: 'Logistics site; belongs to a company code.',
    },
  },
  sloc: {
    it: 'Magazzino',
    en: 'Storage location',
    sap: 'LGORT',
    h: { it: '0001 principale, 0002 spedizioni.', en: '0001 main, 0002 shipping.' },
  },
  pr: {
    it: 'Richiesta d\'acquisto',
    en: 'Purchase requisition',
    sap: 'BANFN',
    h: {
      it: 'Riferimento: copia le posizioni non ancora ordinate.',
      en: 'Reference: copies items not yet ordered.',
    },
  },
  po: { it: 'Ordine d\'acquisto', en: 'Purchase order', sap: 'EBELN', h: { it: '', en: '' } },
  mvt: {
    it: 'Tipo movimento',
    en: 'Movement type',
    sap: 'BWART',
    h: {
      it: '101 entrata, 201 prelievo per centro di costo, 261 prelievo per ordine, 311 trasferimento, 551 rottamazione, 561 stock iniziale, 701 inventario.',
      en: '101 receipt, 201 issue to cost center, 261 issue to order, 311 transfer, 551 scrapping, 561 initial stock, 701 inventory.',
    },
  },
  to_sloc: {
    it: 'Magazzino destinazione',
    en: 'Receiving storage location',
    h: { it: 'Solo per il 311.', en: '311 only.' },
  },
  value: {
    it: 'Valore',
    en: 'Value',
    h: {
      it: '561: valore totale (vuoto = quantità × prezzo).',
      en: '561: total value (empty = quantity × price).',
    },
  },
  counted: {
    it: 'Quantità contata',
    en: 'Counted quantity',
    h: {
      it: '701: conteggio fisico, si registra la differenza rispetto allo stock contabile.',
      en: '701: physical count, the difference to book stock is posted.',
    },
  },
  matdoc: {
    it: 'Documento materiale',
    en: 'Material document',
    sap: 'MBLNR',
    h: { it: '', en: '' },
  },
  item: {
    it: 'Posizione',
    en: 'Item',
    h: { it: 'Numero di posizione (10, 20…).', en: 'Item number (10, 20…).' },
  },
  cref: {
    it: 'Riferimento cliente',
    en: 'Customer reference',
    sap: 'BSTKD',
    h: { it: 'Numero d\'ordine del cliente.', en: 'Customer\'s PO number.' },
  },
  so: { it: 'Ordine cliente', en: 'Sales order', sap: 'VBELN', h: { it: '', en: '' } },
  pgi: {
    it: 'Registra uscita merci',
    en: 'Post goods issue',
    h: { it: 'Registra subito il movimento 601.', en: 'Posts movement 601 immediately.' },
  },
  dlv: { it: 'Consegna', en: 'Delivery', sap: 'VBELN', h: { it: '', en: '' } },
  bill: { it: 'Fattura', en: 'Billing document', sap: 'VBELN', h: { it: '', en: '' } },
  comps: { it: 'Componenti', en: 'Components', h: { it: '', en: '' } },
  ops: { it: 'Operazioni', en: 'Operations', h: { it: '', en: '' } },
  op: { it: 'Operazione', en: 'Operation', h: { it: '', en: '' } },
  hrs: { it: 'Ore per unità', en: 'Hours per unit', h: { it: '', en: '' } },
  backflush: {
    it: 'Prelievo retroattivo',
    en: 'Backflush',
    h: {
      it: 'Prelievo automatico (261) dei componenti alla conferma.',
      en: 'Automatic issue (261) of components on confirmation.',
    },
  },
  gr: {
    it: 'Entrata merci automatica',
    en: 'Automatic goods receipt',
    h: {
      it: 'Entrata del prodotto finito (101) alla conferma.',
      en: 'Receives the finished product (101) on confirmation.',
    },
  },
  to_fc: { it: 'Centro fondi destinazione', en: 'Receiving funds center', h: { it: '', en: '' } },
  to_ci: { it: 'Posta destinazione', en: 'Receiving commitment item', h: { it: '', en: '' } },
  ref_doc: {
    it: 'Prenotazione di riferimento',
    en: 'Reference earmark',
    h: {
      it: 'L\'impegno consuma questa prenotazione fondi.',
      en: 'The commitment consumes this earmarked funds document.',
    },
  },
  pernr: {
    it: 'Matricola',
    en: 'Personnel number',
    sap: 'PERNR',
    h: { it: 'Vuoto = nuova assunzione.', en: 'Empty = new hire.' },
  },
  orgunit: { it: 'Unità organizzativa', en: 'Org. unit', h: { it: '', en: '' } },
  position: { it: 'Posizione', en: 'Position', h: { it: '', en: '' } },
  start: { it: 'Data inizio', en: 'Start date', h: { it: '', en: '' } },
  leave: { it: 'Cessazione', en: 'Leaving', h: { it: '', en: '' } },
  gross_m: { it: 'Lordo mensile', en: 'Monthly gross', h: { it: '', en: '' } },
  group_curr: { it: 'Valuta di gruppo', en: 'Group currency', h: { it: '', en: '' } },
  pwd: { it: 'Password', en: 'Password', h: { it: '', en: '' } },
  roles: {
    it: 'Ruoli',
    en: 'Roles',
    h: {
      it: 'Ruoli separati da virgole (vedi PFCG).',
      en: 'Roles separated by commas (see PFCG).',
    },
  },
};

// Transaction help by catalog code: the subtitle `s`, what the transaction does `d`, the
// accounting entry it produces `e` (null when it posts none worth showing) and a practice tip
// `tip` (or null). The Italian entries write Dare for debit and Avere for credit.
const TXH = {
  FS00: {
    s: { it: 'Anagrafica conto', en: 'G/L master' },
    d: {
      it: 'Crea un conto Co.Ge. del piano dei conti YCOA. In S/4HANA conto Co.Ge. ed elemento di costo sono un unico oggetto: il tipo di conto (patrimoniale, economico, secondario) decide cosa ne fa il controlling.',
      en: 'Creates a G/L account of chart of accounts YCOA. In S/4HANA the G/L account and the cost element are one object: the account type (balance sheet, P&L, secondary) drives what controlling does with it.',
    },
    e: null,
    tip: {
      it: 'I conti secondari (categorie 42, 43, 21) esistono solo nel CO e non si possono usare in FB50.',
      en: 'Secondary accounts (categories 42, 43, 21) exist only in CO and cannot be used in FB50.',
    },
  },
  FB50: {
    s: { it: 'Scrittura Co.Ge. manuale', en: 'Manual G/L entry' },
    d: {
      it: 'Registra una scrittura manuale su conti Co.Ge.: il totale Dare deve essere uguale al totale Avere. Non ammette conti di riconciliazione né conti automatici: le fatture di clienti e fornitori passano da FB70 e FB60.',
      en: 'Posts a manual journal entry on G/L accounts: total debit must equal total credit. It allows no reconciliation or automatic accounts: customer and supplier invoices go through FB70 and FB60.',
    },
    e: {
      it: 'Dare costo (con centro di costo) / Avere banca',
      en: 'Debit expense (with cost center) / Credit bank',
    },
    tip: {
      it: 'Prova il conto 12100000 per vedere l\'errore del conto di riconciliazione.',
      en: 'Try account 12100000 to see the reconciliation-account error.',
    },
  },
  FB50L: {
    s: { it: 'Scrittura su un solo ledger', en: 'Ledger-specific entry' },
    d: {
      it: 'Come FB50, ma la scrittura va in un solo ledger: 0L (principale, IFRS) o 2L (locale), per le differenze di valutazione tra principi contabili.',
      en: 'Like FB50, but the entry goes to one ledger only: 0L (leading, IFRS) or 2L (local), for valuation differences between accounting principles.',
    },
    e: null,
    tip: {
      it: 'Dopo la registrazione confronta FAGLB03 per i ledger 0L e 2L.',
      en: 'After posting, compare FAGLB03 for ledgers 0L and 2L.',
    },
  },
  FBS1: {
    s: { it: 'Rateo/risconto', en: 'Accrual/deferral' },
    d: {
      it: 'Registra un rateo o un risconto con la sua data di storno: F.81 lo storna nel periodo successivo, così il costo cade nel mese di competenza.',
      en: 'Posts an accrual or deferral with its reversal date: F.81 reverses it in the next period, so the cost lands in the month it belongs to.',
    },
    e: {
      it: 'Dare costo / Avere 21900000 ratei passivi',
      en: 'Debit expense / Credit 21900000 accrued liabilities',
    },
    tip: null,
  },
  'F.81': {
    s: { it: 'Storno ratei', en: 'Reverse accruals' },
    d: {
      it: 'Storna i ratei e i risconti di FBS1 la cui data di storno è stata raggiunta alla data chiave.',
      en: 'Reverses the FBS1 accruals and deferrals whose reversal date has been reached by the key date.',
    },
    e: null,
    tip: null,
  },
  FB08: {
    s: { it: 'Storno documento', en: 'Document reversal' },
    d: {
      it: 'Crea un documento uguale e contrario e pareggia le partite aperte tra originale e storno. I documenti di MIGO e VF01 si stornano nella loro transazione d\'origine.',
      en: 'Creates an equal and opposite document and clears the open items between original and reversal. MIGO and VF01 documents are reversed in their source transaction.',
    },
    e: {
      it: 'Dare/Avere invertiti rispetto all\'originale',
      en: 'Debit/credit swapped vs. original',
    },
    tip: null,
  },
  FB03: {
    s: { it: 'Visualizza documento', en: 'Display document' },
    d: {
      it: 'Apre un documento contabile: testata, conti a T, righe del giornale universale con tutti i loro attributi e flusso documenti.',
      en: 'Opens a journal entry: header, T-accounts, universal-journal lines with all their attributes, and the document flow.',
    },
    e: null,
    tip: null,
  },
  FBL3N: {
    s: { it: 'Partite Co.Ge.', en: 'G/L line items' },
    d: {
      it: 'Elenca le partite dei conti Co.Ge., aperte o pareggiate a una data chiave; hanno partite aperte solo i conti gestiti a partite aperte.',
      en: 'Lists the line items of G/L accounts, open or cleared at a key date; only open-item managed accounts have open items.',
    },
    e: null,
    tip: null,
  },
  FAGLB03: {
    s: { it: 'Saldi per conto', en: 'Account balances' },
    d: {
      it: 'Mostra Dare, Avere e saldo di ogni conto per esercizio, periodo e ledger; la somma di tutti i saldi è zero.',
      en: 'Shows debit, credit and balance of every account by fiscal year, period and ledger; all balances add up to zero.',
    },
    e: null,
    tip: null,
  },
  'F.01': {
    s: { it: 'Stato patrimoniale e conto economico', en: 'Balance sheet and P&L' },
    d: {
      it: 'Costruisce stato patrimoniale e conto economico dai saldi dei conti, raggruppati per voci di bilancio.',
      en: 'Builds the balance sheet and the profit and loss statement from the account balances, grouped by financial-statement items.',
    },
    e: null,
    tip: null,
  },
  BP: {
    s: { it: 'Anagrafica unica', en: 'Single master' },
    d: {
      it: 'Crea un business partner con ruolo cliente e/o fornitore. I clienti usano il conto di riconciliazione 12100000, i fornitori il 21100000.',
      en: 'Creates a business partner with the customer and/or supplier role. Customers use reconciliation account 12100000, suppliers 21100000.',
    },
    e: null,
    tip: {
      it: 'In S/4HANA XK01/XD01 sono obsolete: tutto passa dal BP.',
      en: 'In S/4HANA XK01/XD01 are obsolete: everything goes through BP.',
    },
  },
  BPCH: {
    s: { it: 'Modifica BP', en: 'Change BP' },
    d: {
      it: 'Modifica un business partner: nome, città, giorni di pagamento, fido, blocchi di registrazione e di pagamento; può aggiungere il ruolo cliente o fornitore.',
      en: 'Changes a business partner: name, city, payment terms, credit limit, posting and payment blocks; it can add the customer or supplier role.',
    },
    e: null,
    tip: null,
  },
  FB60: {
    s: { it: 'Fattura senza ordine', en: 'Invoice without PO' },
    d: {
      it: 'Registra una fattura fornitore senza ordine d\'acquisto: calcola l\'IVA, propone la scadenza e, con il Funds Management attivo, controlla il budget.',
      en: 'Posts a supplier invoice without purchase order: it computes the tax, proposes the due date and, with funds management active, checks the budget.',
    },
    e: {
      it: 'Dare costo (centro di costo) + Dare IVA a credito / Avere fornitore',
      en: 'Debit expense (cost center) + Debit input tax / Credit supplier',
    },
    tip: {
      it: 'Supera il budget sul centro di costo amministrativo 10101101 per vedere l\'AVC all\'opera.',
      en: 'Exceed the budget on the administrative cost center 10101101 to see AVC at work.',
    },
  },
  'F-53': {
    s: { it: 'Pagamento manuale', en: 'Manual payment' },
    d: {
      it: 'Paga dalla banca le partite aperte di un fornitore; con un importo minore registra un pagamento parziale e la fattura resta aperta.',
      en: 'Pays a supplier\'s open items from the bank; with a lower amount it posts a partial payment and the invoice stays open.',
    },
    e: { it: 'Dare fornitore / Avere banca', en: 'Debit supplier / Credit bank' },
    tip: null,
  },
  F110: {
    s: { it: 'Pagamenti automatici', en: 'Automatic payments' },
    d: {
      it: 'Seleziona le partite fornitori in scadenza entro la prossima esecuzione, esclude quelle bloccate e le paga su un conto transitorio della banca. Senza Esegui pagamenti mostra solo la proposta.',
      en: 'Selects the supplier items due by the next run, excludes blocked ones and pays them to a bank clearing account. Without Execute payments it only shows the proposal.',
    },
    e: {
      it: 'Dare fornitore / Avere 11001010 banca conto transitorio uscite',
      en: 'Debit supplier / Credit 11001010 Bank outgoing clearing',
    },
    tip: {
      it: 'Il conto transitorio della banca viene pareggiato dall\'estratto conto FF67.',
      en: 'The clearing account is cleared by the bank statement FF67.',
    },
  },
  FBL1N: {
    s: { it: 'Partite fornitori', en: 'Supplier line items' },
    d: {
      it: 'Elenca le partite dei fornitori, aperte o pareggiate, con scadenze e blocchi di pagamento.',
      en: 'Lists the supplier line items, open or cleared, with due dates and payment blocks.',
    },
    e: null,
    tip: null,
  },
  FB70: {
    s: { it: 'Fattura cliente FI', en: 'Customer invoice in FI' },
    d: {
      it: 'Registra una fattura cliente direttamente in contabilità, senza ordine di vendita: credito verso il cliente, ricavo e IVA a debito.',
      en: 'Posts a customer invoice directly in accounting, without a sales order: receivable, revenue and output tax.',
    },
    e: {
      it: 'Dare cliente / Avere ricavo + Avere IVA a debito',
      en: 'Debit customer / Credit revenue + Credit output tax',
    },
    tip: null,
  },
  'F-28': {
    s: { it: 'Incasso', en: 'Incoming payment' },
    d: {
      it: 'Registra l\'incasso di un cliente e pareggia le fatture che paga; un importo minore lascia un pagamento parziale.',
      en: 'Posts a customer\'s incoming payment and clears the invoices it pays; a lower amount leaves a partial payment.',
    },
    e: { it: 'Dare banca / Avere cliente', en: 'Debit bank / Credit customer' },
    tip: null,
  },
  F150: {
    s: { it: 'Solleciti', en: 'Dunning' },
    d: {
      it: 'Trova le partite clienti scadute, alza il livello di sollecito secondo i giorni di ritardo e scrive le lettere di sollecito.',
      en: 'Finds overdue customer items, raises the dunning level by days overdue and writes the dunning notices.',
    },
    e: null,
    tip: null,
  },
  FBL5N: {
    s: { it: 'Partite clienti', en: 'Customer line items' },
    d: {
      it: 'Elenca le partite dei clienti, aperte o pareggiate, con scadenze e livelli di sollecito.',
      en: 'Lists the customer line items, open or cleared, with due dates and dunning levels.',
    },
    e: null,
    tip: null,
  },
  UKM_BP: {
    s: { it: 'Fido ed esposizione', en: 'Credit limit and exposure' },
    d: {
      it: 'Mostra per ogni cliente il fido e l\'esposizione: fatture aperte più ordini non ancora fatturati.',
      en: 'Shows each customer\'s credit limit and exposure: open invoices plus orders not yet billed.',
    },
    e: null,
    tip: null,
  },
  FF67: {
    s: { it: 'Estratto conto', en: 'Bank statement' },
    d: {
      it: 'Registra un estratto conto: le uscite pareggiano il conto transitorio della banca, le entrate vengono abbinate alle fatture per riferimento e importo.',
      en: 'Posts a bank statement: outgoing items clear the bank clearing account, incoming items are matched to invoices by reference and amount.',
    },
    e: {
      it: 'Uscite: Dare 11001010 / Avere 11001000 · Entrate: Dare 11001000 / Avere cliente (o 11001020)',
      en: 'Outgoing: Debit 11001010 / Credit 11001000 · Incoming: Debit 11001000 / Credit customer (or 11001020)',
    },
    tip: null,
  },
  FF7A: {
    s: { it: 'Posizione di cassa', en: 'Cash position' },
    d: {
      it: 'Mostra il saldo della banca e le entrate e uscite attese dalle partite aperte, per scadenza.',
      en: 'Shows the bank balance and the inflows and outflows expected from open items, by due date.',
    },
    e: null,
    tip: null,
  },
  AS01: {
    s: { it: 'Anagrafica cespite', en: 'Asset master' },
    d: {
      it: 'Crea l\'anagrafica di un cespite; la classe cespite ne determina conti, vita utile e numerazione.',
      en: 'Creates an asset master record; the asset class determines its accounts, useful life and numbering.',
    },
    e: null,
    tip: null,
  },
  'F-90': {
    s: { it: 'Acquisizione da fornitore', en: 'Acquisition from supplier' },
    d: {
      it: 'Registra l\'acquisto di un cespite con la fattura del fornitore: aumenta il valore del cespite e nasce il debito verso il fornitore.',
      en: 'Posts the purchase of an asset with the supplier\'s invoice: the asset value rises and the supplier is credited.',
    },
    e: {
      it: 'Dare cespite + Dare IVA / Avere fornitore',
      en: 'Debit asset + Debit tax / Credit supplier',
    },
    tip: null,
  },
  ABZON: {
    s: { it: 'Acquisizione con contropartita', en: 'Acquisition with offset' },
    d: {
      it: 'Registra l\'acquisizione di un cespite senza fornitore, in contropartita al conto automatico 21950000.',
      en: 'Posts an asset acquisition without a supplier, against the automatic offset account 21950000.',
    },
    e: { it: 'Dare cespite / Avere 21950000', en: 'Debit asset / Credit 21950000' },
    tip: null,
  },
  AFAB: {
    s: { it: 'Ammortamenti', en: 'Depreciation run' },
    d: {
      it: 'Registra l\'ammortamento pianificato di un periodo. Registra solo la differenza rispetto a quanto già registrato, quindi ripeterlo non duplica nulla.',
      en: 'Posts the planned depreciation of a period. It posts only the difference to what was already posted, so a rerun does not duplicate.',
    },
    e: {
      it: 'Dare 64000000 ammortamenti (centro di costo) / Avere fondo ammortamento',
      en: 'Debit 64000000 depreciation (cost center) / Credit accumulated depreciation',
    },
    tip: null,
  },
  ABAON: {
    s: { it: 'Vendita cespite', en: 'Asset sale' },
    d: {
      it: 'Vende un cespite a un cliente ed elimina costo storico e fondo ammortamento; plus/minusvalenza = ricavo − valore netto contabile.',
      en: 'Sells an asset to a customer and retires its cost and accumulated depreciation; gain/loss = revenue − net book value.',
    },
    e: {
      it: 'Dare fondo amm. + Dare cliente / Avere cespite + Avere IVA ± plus/minusvalenza',
      en: 'Debit acc. dep. + Debit customer / Credit asset + Credit tax ± gain/loss',
    },
    tip: null,
  },
  ABAVN: {
    s: { it: 'Rottamazione', en: 'Scrapping' },
    d: {
      it: 'Rottama un cespite senza ricavo: il valore netto contabile residuo diventa una minusvalenza.',
      en: 'Scraps an asset without revenue: the remaining net book value becomes a loss.',
    },
    e: {
      it: 'Dare fondo amm. + Dare minusvalenza / Avere cespite',
      en: 'Debit acc. dep. + Debit loss / Credit asset',
    },
    tip: null,
  },
  AW01N: {
    s: { it: 'Asset Explorer', en: 'Asset Explorer' },
    d: {
      it: 'Mostra i valori di un cespite: acquisizione, ammortamenti registrati e pianificati per periodo, valore netto contabile.',
      en: 'Shows an asset\'s values: acquisition, depreciation posted and planned by period, net book value.',
    },
    e: null,
    tip: null,
  },
  AR02: {
    s: { it: 'Libro cespiti', en: 'Asset history sheet' },
    d: {
      it: 'Elenca i cespiti di una società con valore iniziale, acquisizioni, dismissioni, ammortamenti e valore finale dell\'esercizio.',
      en: 'Lists a company\'s assets with opening value, acquisitions, retirements, depreciation and closing value for the year.',
    },
    e: null,
    tip: null,
  },
  OB52: {
    s: { it: 'Periodi contabili', en: 'Posting periods' },
    d: {
      it: 'Apre e chiude i periodi contabili di una società: si registra solo tra il primo e l\'ultimo periodo aperto.',
      en: 'Opens and closes a company\'s posting periods: postings are allowed only between the first and the last open period.',
    },
    e: null,
    tip: {
      it: 'Chiudi un periodo e prova FB50 con una data di quel periodo.',
      en: 'Close a period and try FB50 on a date in it.',
    },
  },
  FAGL_FCV: {
    s: { it: 'Valutazione valuta', en: 'FX valuation' },
    d: {
      it: 'Rivaluta le partite aperte in valuta estera al cambio della data chiave e registra utili e perdite non realizzati, stornati il giorno dopo.',
      en: 'Revalues open foreign-currency items at the key-date rate and posts unrealized gains and losses, reversed the next day.',
    },
    e: {
      it: 'Dare/Avere rettifica 12100099/21100099 / Avere/Dare 72100000 o 73100000',
      en: 'Debit/credit adjustment 12100099/21100099 / credit/debit 72100000 or 73100000',
    },
    tip: {
      it: 'Usa la società 1710 (USD), che ha fatture intercompany in EUR.',
      en: 'Use company 1710 (USD), which has intercompany invoices in EUR.',
    },
  },
  FAGLGVTR: {
    s: { it: 'Riporto saldi', en: 'Carryforward' },
    d: {
      it: 'Riporta i saldi patrimoniali al nuovo esercizio e il risultato dell\'anno negli utili a nuovo.',
      en: 'Carries balance-sheet balances forward to the new year and the year\'s result to retained earnings.',
    },
    e: null,
    tip: null,
  },
  KS01: {
    s: { it: 'Anagrafica centro di costo', en: 'Cost center master' },
    d: {
      it: 'Crea un centro di costo di una società con profit center e categoria; ogni registrazione su di esso deriva il profit center.',
      en: 'Creates a cost center of a company with its profit center and category; every posting on it derives the profit center.',
    },
    e: null,
    tip: null,
  },
  KL01: {
    s: { it: 'Tipo attività', en: 'Activity type' },
    d: {
      it: 'Crea un tipo attività: una prestazione interna misurata in un\'unità (ore uomo, ore macchina).',
      en: 'Creates an activity type: an internal service measured in a unit (labor hours, machine hours).',
    },
    e: null,
    tip: null,
  },
  KP26: {
    s: { it: 'Tariffa attività', en: 'Activity price' },
    d: {
      it: 'Pianifica la tariffa di un tipo attività per centro di costo ed esercizio; le allocazioni valorizzano le quantità con questa tariffa.',
      en: 'Plans the price of an activity type for a cost center and year; allocations value their quantities at this price.',
    },
    e: null,
    tip: null,
  },
  KP06: {
    s: { it: 'Pianificazione costi', en: 'Cost planning' },
    d: {
      it: 'Pianifica i costi di un centro di costo su un conto; un piano annuale viene distribuito su 12 periodi.',
      en: 'Plans a cost center\'s costs on an account; an annual plan is spread over 12 periods.',
    },
    e: null,
    tip: null,
  },
  KB21N: {
    s: { it: 'Allocazione attività', en: 'Activity allocation' },
    d: {
      it: 'Alloca un\'attività dal centro di costo emittente a un ricevente (centro di costo o ordine), valorizzata quantità × tariffa con l\'elemento di costo secondario 94100000.',
      en: 'Allocates an activity from the sender cost center to a receiver (cost center or order), valued at quantity × price with secondary cost element 94100000.',
    },
    e: {
      it: 'Dare ricevente / Avere emittente (94100000)',
      en: 'Debit receiver / Credit sender (94100000)',
    },
    tip: null,
  },
  KSU1: {
    s: { it: 'Ciclo di ripartizione', en: 'Assessment cycle' },
    d: {
      it: 'Definisce un ciclo di ripartizione: il centro di costo emittente e i riceventi con percentuali che sommano a 100.',
      en: 'Defines an assessment cycle: the sender cost center and its receivers with percentages adding up to 100.',
    },
    e: null,
    tip: null,
  },
  KSU5: {
    s: { it: 'Ripartizione', en: 'Assessment' },
    d: {
      it: 'Esegue un ciclo: ripartisce il saldo del periodo del centro emittente sui riceventi in percentuale, con l\'elemento di costo 94200000.',
      en: 'Runs a cycle: allocates the sender\'s period balance to the receivers by percentage, with cost element 94200000.',
    },
    e: {
      it: 'Dare riceventi / Avere emittente (94200000)',
      en: 'Debit receivers / Credit sender (94200000)',
    },
    tip: null,
  },
  KSB1: {
    s: { it: 'Partite CdC', en: 'Cost center line items' },
    d: {
      it: 'Elenca le partite effettive dei centri di costo: costi primari e allocazioni.',
      en: 'Lists the actual line items of cost centers: primary costs and allocations.',
    },
    e: null,
    tip: null,
  },
  S_ALR_87013611: {
    s: { it: 'Piano/consuntivo', en: 'Plan/actual' },
    d: {
      it: 'Confronta costi pianificati ed effettivi dei centri di costo per conto, con lo scostamento.',
      en: 'Compares planned and actual costs of cost centers by account, with the variance.',
    },
    e: null,
    tip: null,
  },
  KO01: {
    s: { it: 'Ordine interno', en: 'Internal order' },
    d: {
      it: 'Crea un ordine interno che raccoglie per un periodo i costi di un\'iniziativa (una fiera, una campagna) e li liquida poi su un centro di costo.',
      en: 'Creates an internal order that collects the costs of an initiative (a trade fair, a campaign) for a while and later settles them to a cost center.',
    },
    e: null,
    tip: null,
  },
  KO88: {
    s: { it: 'Liquidazione', en: 'Settlement' },
    d: {
      it: 'Liquida il saldo di un ordine sul suo ricevente; un ordine di produzione liquida lo scostamento di produzione. Chiudi ordine imposta lo stato CLSD.',
      en: 'Settles an order\'s balance to its receiver; a production order settles its production variance. Close order sets the status CLSD.',
    },
    e: {
      it: 'Ordine interno: Dare centro di costo / Avere ordine (94300000)',
      en: 'Internal order: Debit cost center / Credit order (94300000)',
    },
    tip: null,
  },
  KOB1: {
    s: { it: 'Partite ordini', en: 'Order line items' },
    d: {
      it: 'Elenca le partite degli ordini: costi, allocazioni e liquidazioni.',
      en: 'Lists the line items of orders: costs, allocations and settlements.',
    },
    e: null,
    tip: null,
  },
  CK11N: {
    s: { it: 'Stima costi', en: 'Cost estimate' },
    d: {
      it: 'Calcola il costo standard = componenti (distinta base) + attività (ciclo × tariffe) + 5% di costi generali. Rilascia aggiorna il prezzo standard e rivaluta lo stock.',
      en: 'Computes the standard cost = components (BOM) + activities (routing × prices) + 5% overhead. Release updates the standard price and revalues the stock.',
    },
    e: null,
    tip: null,
  },
  KE30: {
    s: { it: 'Margin analysis', en: 'Margin analysis' },
    d: {
      it: 'Analizza ricavi, costo del venduto e margine per cliente, materiale o profit center, direttamente dal giornale universale.',
      en: 'Analyses revenue, cost of goods sold and margin by customer, material or profit center, straight from the universal journal.',
    },
    e: null,
    tip: null,
  },
  KE5Z: {
    s: { it: 'Conto economico per PC', en: 'P&L by profit center' },
    d: {
      it: 'Mostra il conto economico di un esercizio per profit center.',
      en: 'Shows the profit and loss of a year by profit center.',
    },
    e: null,
    tip: null,
  },
  MM01: {
    s: { it: 'Anagrafica materiale', en: 'Material master' },
    d: {
      it: 'Crea un materiale con tipo, unità di misura, controllo prezzo e prezzi; dal tipo segue la classe di valorizzazione, cioè i conti di magazzino.',
      en: 'Creates a material with type, unit of measure, price control and prices; the type gives the valuation class, that is the inventory accounts.',
    },
    e: null,
    tip: null,
  },
  ME51N: {
    s: { it: 'Richiesta d\'acquisto', en: 'Purchase requisition' },
    d: {
      it: 'Crea una richiesta d\'acquisto di materiali o servizi: un documento interno che non registra nulla in contabilità.',
      en: 'Creates a purchase requisition for materials or services: an internal document that posts nothing in accounting.',
    },
    e: null,
    tip: null,
  },
  ME21N: {
    s: { it: 'Ordine d\'acquisto', en: 'Purchase order' },
    d: {
      it: 'Crea un ordine d\'acquisto a un fornitore, anche con riferimento a una richiesta; in contabilità non registra nulla fino all\'entrata merci.',
      en: 'Creates a purchase order to a supplier, optionally with reference to a requisition; nothing is posted in accounting until the goods receipt.',
    },
    e: null,
    tip: null,
  },
  ME2N: {
    s: { it: 'Elenco OdA', en: 'PO list' },
    d: {
      it: 'Elenca gli ordini d\'acquisto con quantità ordinate, ricevute e fatturate.',
      en: 'Lists the purchase orders with ordered, received and invoiced quantities.',
    },
    e: null,
    tip: null,
  },
  MIGO: {
    s: { it: 'Movimenti merci', en: 'Goods movements' },
    d: {
      it: 'Registra i movimenti merci: entrata da ordine d\'acquisto (101), prelievi (201, 261), trasferimenti (311), rottamazione (551), stock iniziale (561) e differenze inventariali (701).',
      en: 'Posts goods movements: receipt for a purchase order (101), issues (201, 261), transfers (311), scrapping (551), initial stock (561) and inventory differences (701).',
    },
    e: {
      it: '101: Dare magazzino / Avere EM/FR 21700000',
      en: '101: Debit inventory / Credit GR/IR 21700000',
    },
    tip: {
      it: 'Con il prezzo standard la differenza rispetto al prezzo dell\'ordine va sul conto 52100000.',
      en: 'With standard price the difference to the PO price goes to 52100000.',
    },
  },
  MBST: {
    s: { it: 'Storno movimento', en: 'Cancel movement' },
    d: {
      it: 'Annulla un documento materiale con il movimento opposto e ne storna il documento contabile.',
      en: 'Cancels a material document with the opposite movement and reverses its accounting document.',
    },
    e: null,
    tip: null,
  },
  MIRO: {
    s: { it: 'Verifica fattura', en: 'Invoice verification' },
    d: {
      it: 'Registra la fattura del fornitore per un ordine d\'acquisto contro il conto EM/FR (verifica a tre vie); una differenza di prezzo o quantità oltre la tolleranza la blocca al pagamento.',
      en: 'Posts the supplier invoice for a purchase order against the GR/IR account (three-way match); a price or quantity difference beyond tolerance blocks it for payment.',
    },
    e: {
      it: 'Dare EM/FR + Dare IVA (± differenze) / Avere fornitore',
      en: 'Debit GR/IR + Debit tax (± differences) / Credit supplier',
    },
    tip: null,
  },
  MRBR: {
    s: { it: 'Sblocco fatture', en: 'Release invoices' },
    d: {
      it: 'Sblocca le fatture bloccate al pagamento: il documento indicato, o tutte con "*".',
      en: 'Releases invoices blocked for payment: the given document, or all of them with "*".',
    },
    e: null,
    tip: null,
  },
  MMBE: {
    s: { it: 'Stock', en: 'Stock overview' },
    d: {
      it: 'Mostra lo stock dei materiali per divisione e magazzino, con il suo valore.',
      en: 'Shows the stock of materials by plant and storage location, with its value.',
    },
    e: null,
    tip: null,
  },
  MB51: {
    s: { it: 'Documenti materiale', en: 'Material documents' },
    d: {
      it: 'Elenca i documenti materiale con tipo movimento, quantità e documento contabile.',
      en: 'Lists the material documents with movement type, quantity and accounting document.',
    },
    e: null,
    tip: null,
  },
  VA01: {
    s: { it: 'Ordine cliente', en: 'Sales order' },
    d: {
      it: 'Crea un ordine cliente con i prezzi (PR00) e lo sconto del cliente (K007); se l\'esposizione supera il fido l\'ordine viene bloccato.',
      en: 'Creates a sales order with its prices (PR00) and the customer discount (K007); if the exposure exceeds the credit limit the order is blocked.',
    },
    e: null,
    tip: {
      it: 'Ordina 60 FG202 per il cliente 10200005 per superare il fido e bloccare l\'ordine.',
      en: 'Order 60 FG202 for customer 10200005 to exceed the credit limit and block the order.',
    },
  },
  VA05: {
    s: { it: 'Elenco ordini', en: 'Order list' },
    d: {
      it: 'Elenca gli ordini cliente con il loro stato: blocco credito, quantità consegnate e fatturate.',
      en: 'Lists the sales orders with their status: credit block, delivered and billed quantities.',
    },
    e: null,
    tip: null,
  },
  VKM1: {
    s: { it: 'Sblocco credito', en: 'Credit release' },
    d: {
      it: 'Sblocca gli ordini cliente bloccati per fido: l\'ordine indicato, o tutti con "*".',
      en: 'Releases credit-blocked sales orders: the given order, or all of them with "*".',
    },
    e: null,
    tip: null,
  },
  VL01N: {
    s: { it: 'Consegna', en: 'Delivery' },
    d: {
      it: 'Crea la consegna in uscita delle quantità aperte di un ordine cliente; con Registra uscita merci registra subito anche il movimento 601.',
      en: 'Creates the outbound delivery of a sales order\'s open quantities; with Post goods issue it also posts movement 601 at once.',
    },
    e: {
      it: '601: Dare 50000000 costo del venduto / Avere magazzino',
      en: '601: Debit 50000000 COGS / Credit inventory',
    },
    tip: null,
  },
  VL02N: {
    s: { it: 'Uscita merci', en: 'Goods issue' },
    d: {
      it: 'Registra l\'uscita merci di una consegna (movimento 601): lo stock diminuisce e nasce il costo del venduto.',
      en: 'Posts the goods issue of a delivery (movement 601): stock goes down and the cost of goods sold is posted.',
    },
    e: {
      it: 'Dare costo del venduto / Avere magazzino',
      en: 'Debit COGS / Credit inventory',
    },
    tip: null,
  },
  VF01: {
    s: { it: 'Fatturazione', en: 'Billing' },
    d: {
      it: 'Fattura una consegna dopo l\'uscita merci: la fattura registra il credito verso il cliente, il ricavo e l\'IVA.',
      en: 'Bills a delivery after its goods issue: the invoice posts the receivable, the revenue and the tax.',
    },
    e: {
      it: 'Dare cliente / Avere ricavo + Avere IVA',
      en: 'Debit customer / Credit revenue + Credit tax',
    },
    tip: null,
  },
  VF11: {
    s: { it: 'Annullo fattura', en: 'Cancel billing' },
    d: {
      it: 'Annulla una fattura e ne storna il documento contabile; la consegna si può fatturare di nuovo.',
      en: 'Cancels a billing document and reverses its accounting document; the delivery can be billed again.',
    },
    e: null,
    tip: null,
  },
  CS01: {
    s: { it: 'Distinta base', en: 'Bill of materials' },
    d: {
      it: 'Crea la distinta base di un prodotto in una divisione: i componenti e la loro quantità per unità.',
      en: 'Creates the bill of materials of a product in a plant: the components and their quantity per unit.',
    },
    e: null,
    tip: null,
  },
  CA01: {
    s: { it: 'Ciclo di lavoro', en: 'Routing' },
    d: {
      it: 'Crea il ciclo di lavoro di un materiale: le operazioni con centro di costo, tipo attività e ore per unità.',
      en: 'Creates the routing of a material: its operations with cost center, activity type and hours per unit.',
    },
    e: null,
    tip: null,
  },
  CO01: {
    s: { it: 'Ordine di produzione', en: 'Production order' },
    d: {
      it: 'Crea un ordine di produzione per una quantità di materiale, con componenti e operazioni da distinta base e ciclo; Rilascia imposta lo stato REL.',
      en: 'Creates a production order for a quantity of a material, with components and operations from its BOM and routing; Release sets the status REL.',
    },
    e: null,
    tip: null,
  },
  CO11N: {
    s: { it: 'Conferma', en: 'Confirmation' },
    d: {
      it: 'Conferma un ordine di produzione: registra le attività, preleva i componenti (261, prelievo retroattivo) e riceve il prodotto finito (101).',
      en: 'Confirms a production order: it posts the activities, issues the components (261, backflush) and receives the finished product (101).',
    },
    e: {
      it: 'Dare ordine / Avere centro di costo (attività); Dare consumi / Avere magazzino; Dare prodotto finito / Avere ordine',
      en: 'Debit order / Credit cost center (activity); Debit consumption / Credit inventory; Debit FG / Credit order',
    },
    tip: null,
  },
  COOIS: {
    s: { it: 'Elenco ordini', en: 'Order list' },
    d: {
      it: 'Elenca gli ordini di produzione con stato, quantità e costi.',
      en: 'Lists the production orders with status, quantities and costs.',
    },
    e: null,
    tip: null,
  },
  FMBB: {
    s: { it: 'Budget', en: 'Budget' },
    d: {
      it: 'Registra il budget (stanziamento) di un centro fondi e di una posta impegni e le sue variazioni: integrazione, restituzione, trasferimento.',
      en: 'Enters the budget of a funds center and commitment item and its changes: supplement, return, transfer.',
    },
    e: null,
    tip: null,
  },
  FMX1: {
    s: { it: 'Prenotazione fondi', en: 'Earmarked funds' },
    d: {
      it: 'Prenota fondi per una spesa prevista: la disponibilità del budget diminuisce subito.',
      en: 'Earmarks funds for a planned expense: the budget availability goes down at once.',
    },
    e: null,
    tip: null,
  },
  FMZ1: {
    s: { it: 'Impegno', en: 'Funds commitment' },
    d: {
      it: 'Registra un impegno giuridico verso un fornitore, anche consumando una prenotazione; la fattura FB60 lo consumerà a sua volta.',
      en: 'Records a legal commitment to a supplier, optionally consuming an earmark; the FB60 invoice will consume it in turn.',
    },
    e: null,
    tip: null,
  },
  FMRP: {
    s: { it: 'Disponibilità budget', en: 'Budget availability' },
    d: {
      it: 'Mostra per centro fondi e posta impegni: disponibile = budget − impegnato − consuntivo.',
      en: 'Shows by funds center and commitment item: available = budget − committed − actual.',
    },
    e: null,
    tip: null,
  },
  PA30: {
    s: { it: 'Anagrafica personale', en: 'HR master data' },
    d: {
      it: 'Assume un dipendente o ne modifica i dati: unità organizzativa, posizione, centro di costo, lordo mensile; Cessazione chiude il rapporto.',
      en: 'Hires an employee or changes their data: org. unit, position, cost center, monthly gross; Leaving ends the employment.',
    },
    e: null,
    tip: null,
  },
  PC00: {
    s: { it: 'Payroll', en: 'Payroll' },
    d: {
      it: 'Esegue il payroll di un periodo per i dipendenti attivi e lo registra in contabilità: costi per centro di costo e debiti verso dipendenti, enti previdenziali ed erario.',
      en: 'Runs the payroll of a period for the active employees and posts it in accounting: costs by cost center and payables to employees, social security and tax.',
    },
    e: {
      it: 'Dare 61000000 + 61100000 (centro di costo) / Avere debiti 23000000, 23100000, 23200000',
      en: 'Debit 61000000 + 61100000 (cost center) / Credit payables 23000000, 23100000, 23200000',
    },
    tip: null,
  },
  PA20: {
    s: { it: 'Dipendenti', en: 'Employees' },
    d: {
      it: 'Elenca i dipendenti con assegnazione organizzativa, centro di costo e retribuzione.',
      en: 'Lists the employees with organisational assignment, cost center and pay.',
    },
    e: null,
    tip: null,
  },
  CXE: {
    s: { it: 'Consolidato', en: 'Consolidation' },
    d: {
      it: 'Costruisce il bilancio consolidato del gruppo: converte le società nella valuta di gruppo ed elimina i saldi intercompany.',
      en: 'Builds the group\'s consolidated statements: translates the companies into the group currency and eliminates intercompany balances.',
    },
    e: null,
    tip: null,
  },
  SU01: {
    s: { it: 'Utenti', en: 'Users' },
    d: {
      it: 'Crea o modifica un utente con password e ruoli di business.',
      en: 'Creates or changes a user with password and business roles.',
    },
    e: null,
    tip: null,
  },
  PFCG: {
    s: { it: 'Ruoli', en: 'Roles' },
    d: {
      it: 'Elenca i ruoli di business con i moduli e le transazioni che autorizzano.',
      en: 'Lists the business roles with the modules and transactions they grant.',
    },
    e: null,
    tip: null,
  },
  SM20: {
    s: { it: 'Registro attività', en: 'Activity log' },
    d: {
      it: 'Mostra il registro attività: chi ha eseguito quale transazione, quando e con quale esito.',
      en: 'Shows the activity log: who ran which transaction, when and with what result.',
    },
    e: null,
    tip: null,
  },
};

// ---- examples, hints, samples and templates ----------------------------------------------------

// The client's first company code from the logon reply kept in the state `s` ("1010" when there
// is none): the company the examples build their cost centers from, read again at every press of
// the button, and the company of a journal entry that a table names by its number alone.
const firstCompanyCode = (s) =>
  (s && Array.isArray(s.companies) && s.companies[0] && s.companies[0].code) || '1010';

// The first day of the month after today's, on the local calendar, as YYYY-MM-DD.
const firstOfNextMonth = () => {
  const now = new Date();
  const d = new Date(now.getFullYear(), now.getMonth() + 1, 1);
  return d.getFullYear() + '-' + String(d.getMonth() + 1).padStart(2, '0') + '-01';
};

// Worked examples by transaction code: each is a function of the application state that returns
// the values to fill in (arrays fill the lines table of that name). They name master data of the
// demo client 100.
const EXAMPLES = {
  FB50: (s) => ({
    text: 'Spese bancarie',
    lines: [
      { gl: '67000000', dc: 'S', amt: '35', cc: firstCompanyCode(s) + '1101', text: 'Commissioni' },
      { gl: '11001000', dc: 'H', amt: '35' },
    ],
  }),
  FB50L: (s) => ({
    ledger: '2L',
    text: 'Rettifica OIC',
    lines: [
      { gl: '64000000', dc: 'S', amt: '1200', cc: firstCompanyCode(s) + 'PROD' },
      { gl: '21900000', dc: 'H', amt: '1200' },
    ],
  }),
  FBS1: (s) => ({
    rev_date: firstOfNextMonth(),
    text: 'Rateo consulenza',
    lines: [
      { gl: '62000000', dc: 'S', amt: '2500', cc: firstCompanyCode(s) + '1102' },
      { gl: '21900000', dc: 'H', amt: '2500' },
    ],
  }),
  // A new reference at every press, so that the same example can be posted twice.
  FB60: (s) => ({
    bp: '10100005',
    ref: 'FT-' + (1000 + Math.floor(Math.random() * 9000)),
    text: 'Cancelleria',
    tax: 'V1',
    lines: [{ gl: '61500000', amt: '450', cc: firstCompanyCode(s) + '1101', text: 'Toner e carta' }],
  }),
  FB70: () => ({
    bp: '10200007',
    text: 'Consulenza tecnica',
    tax: 'A1',
    lines: [{ gl: '42000000', amt: '1800', text: 'Assistenza impianto' }],
  }),
  'F-53': () => ({ bp: '10100005' }),
  'F-28': () => ({ bp: '10200007' }),
  F110: () => ({ run_id: 'TEST', execute: false }),
  FF67: () => ({ lines: [{ amt: '1000', ref: '', text: 'Bonifico senza riferimento' }] }),
  AS01: (s) => ({ cls: '3200', desc: 'Notebook sviluppo', cc: firstCompanyCode(s) + '1102' }),
  'F-90': () => ({ asset: '100005', bp: '10100006', amount: '2400', tax: 'V1' }),
  AFAB: () => ({ test: true }),
  KB21N: (s) => ({
    sender: firstCompanyCode(s) + '1402',
    act: 'MNT',
    qty: '12',
    rcv_cc: firstCompanyCode(s) + 'PROD',
  }),
  KSU5: (s) => ({ cycle: 'FAC' + firstCompanyCode(s), test: true }),
  KP06: (s) => ({ cc: firstCompanyCode(s) + '1202', gl: '66000000', amount: '36000' }),
  KO01: (s) => ({ text: 'Campagna web', settle_to: firstCompanyCode(s) + '1202' }),
  CK11N: () => ({ material: 'FG201' }),
  KE30: () => ({ by: 'customer' }),
  MM01: () => ({
    mtype: 'HAWA',
    desc: 'Telecomando ricambio',
    uom: 'PC',
    price: '8.5',
    sales: '19.9',
  }),
  ME51N: (s) => ({
    items: [
      { mat: 'RM104', qty: '200' },
      {
        text: 'Corso sicurezza',
        qty: '1',
        cc: firstCompanyCode(s) + 'PROD',
        gl: '62000000',
        price: '900',
      },
    ],
  }),
  ME21N: () => ({ supp: '10100002', items: [{ mat: 'RM102', qty: '50', price: '39.5' }] }),
  MIGO: (s) => ({ mvt: '201', material: 'RM104', qty: '10', cc: firstCompanyCode(s) + '1101' }),
  VA01: () => ({
    cust: '10200002',
    cref: 'PO-CLIMA-77',
    items: [
      { mat: 'FG201', qty: '5' },
      { mat: 'TG301', qty: '20' },
    ],
  }),
  CO01: () => ({ mat: 'FG201', qty: '10', release: true }),
  FMBB: () => ({
    fc: 'FC-IT',
    ci: 'SERVIZI',
    typ: 'SUPL',
    amount: '5000',
    text: 'Variazione di bilancio n. 3',
  }),
  FMX1: () => ({ fc: 'FC-ADM', ci: 'BENI', amount: '3000', text: 'Arredi aula formazione' }),
  FMZ1: () => ({ fc: 'FC-ADM', ci: 'BENI', amount: '2500', bp: '10100005', text: 'Ordine arredi' }),
  PA30: (s) => ({
    name: 'Nuovo Dipendente',
    orgunit: 'Amministrazione',
    position: 'Contabile',
    cc: firstCompanyCode(s) + '1101',
    gross: '2400',
  }),
  FAGL_FCV: () => ({ company: '1710' }),
  CXE: () => ({ group_curr: 'EUR' }),
  OB52: (s) => ({ company: firstCompanyCode(s) }),
  FAGLB03: () => ({ ledger: '0L' }),
};

// Hints for error messages: [pattern, Italian hint, English hint]. A message gets the hint of the
// first row whose pattern it contains, both compared without case and accents, so a row must
// stand before any later row whose pattern its messages also contain: the gross amount's check
// speaks of a balance, a secondary cost element is a cost element, and the administrator's
// transactions are refused as any other. Each hint says what fixes the message it answers, the
// same in both languages. The English pattern of the required-field row is "required entry"
// rather than "required": stock shortages say "available {}, required {}" and must not be told
// to fill in a field.
const ERROR_HINTS = [
  [
    'non aperto',
    'Apri il periodo con OB52 o usa una data in un periodo aperto.',
    'Open the period with OB52 or use a date in an open period.',
  ],
  [
    'not open',
    'Apri il periodo con OB52 o usa una data in un periodo aperto.',
    'Open the period with OB52 or use a date in an open period.',
  ],
  [
    'importo lordo',
    'L\'importo lordo è un controllo: deve essere imponibile + IVA. Correggilo o lascialo vuoto.',
    'The gross amount is a check: it must equal net plus tax. Correct it or leave it empty.',
  ],
  [
    'gross amount',
    'L\'importo lordo è un controllo: deve essere imponibile + IVA. Correggilo o lascialo vuoto.',
    'The gross amount is a check: it must equal net plus tax. Correct it or leave it empty.',
  ],
  [
    'saldo',
    'Somma Dare ≠ somma Avere: controlla importi e indicatori S/H.',
    'Total debit ≠ total credit: check amounts and S/H indicators.',
  ],
  [
    'balance',
    'Somma Dare ≠ somma Avere: controlla importi e indicatori S/H.',
    'Total debit ≠ total credit: check amounts and S/H indicators.',
  ],
  [
    'automaticamente',
    'Questo conto si alimenta solo da altri processi (es. FB60, MIGO, VF01): scegli un conto Co.Ge. normale.',
    'This account is fed only by other processes (e.g. FB60, MIGO, VF01): choose a normal G/L account.',
  ],
  [
    'automatically',
    'Questo conto si alimenta solo da altri processi (es. FB60, MIGO, VF01): scegli un conto Co.Ge. normale.',
    'This account is fed only by other processes (e.g. FB60, MIGO, VF01): choose a normal G/L account.',
  ],
  [
    'conto secondario',
    'Un elemento di costo secondario si registra solo con le allocazioni CO (KB21N, KSU5, KO88): in FB50 usa un conto di costo primario.',
    'A secondary cost element is posted only by CO allocations (KB21N, KSU5, KO88): in FB50 use a primary expense account.',
  ],
  [
    'secondary cost element',
    'Un elemento di costo secondario si registra solo con le allocazioni CO (KB21N, KSU5, KO88): in FB50 usa un conto di costo primario.',
    'A secondary cost element is posted only by CO allocations (KB21N, KSU5, KO88): in FB50 use a primary expense account.',
  ],
  [
    'elemento di costo',
    'I conti di costo richiedono un oggetto CO: inserisci un centro di costo o un ordine.',
    'Expense accounts need a CO object: enter a cost center or an order.',
  ],
  [
    'cost element',
    'I conti di costo richiedono un oggetto CO: inserisci un centro di costo o un ordine.',
    'Expense accounts need a CO object: enter a cost center or an order.',
  ],
  [
    'avc',
    'Il budget FM non basta: aumentalo con FMBB (SUPL/TRAN) o riduci l\'importo.',
    'FM budget is insufficient: increase it with FMBB (SUPL/TRAN) or reduce the amount.',
  ],
  [
    'availability',
    'Il budget FM non basta: aumentalo con FMBB (SUPL/TRAN) o riduci l\'importo.',
    'FM budget is insufficient: increase it with FMBB (SUPL/TRAN) or reduce the amount.',
  ],
  [
    'deficit',
    'Stock insufficiente: verifica con MMBE, ordina e ricevi merce (ME21N, MIGO 101) o produci (CO01, CO11N).',
    'Insufficient stock: check MMBE, order and receive goods (ME21N, MIGO 101) or produce (CO01, CO11N).',
  ],
  [
    'transazione su01',
    'Utenti, ruoli e registro sono transazioni dell\'amministratore: rientra come ADMIN.',
    'Users, roles and the log are the administrator\'s transactions: log on as ADMIN.',
  ],
  [
    'transaction su01',
    'Utenti, ruoli e registro sono transazioni dell\'amministratore: rientra come ADMIN.',
    'Users, roles and the log are the administrator\'s transactions: log on as ADMIN.',
  ],
  [
    'transazione pfcg',
    'Utenti, ruoli e registro sono transazioni dell\'amministratore: rientra come ADMIN.',
    'Users, roles and the log are the administrator\'s transactions: log on as ADMIN.',
  ],
  [
    'transaction pfcg',
    'Utenti, ruoli e registro sono transazioni dell\'amministratore: rientra come ADMIN.',
    'Users, roles and the log are the administrator\'s transactions: log on as ADMIN.',
  ],
  [
    'transazione sm20',
    'Utenti, ruoli e registro sono transazioni dell\'amministratore: rientra come ADMIN.',
    'Users, roles and the log are the administrator\'s transactions: log on as ADMIN.',
  ],
  [
    'transaction sm20',
    'Utenti, ruoli e registro sono transazioni dell\'amministratore: rientra come ADMIN.',
    'Users, roles and the log are the administrator\'s transactions: log on as ADMIN.',
  ],
  [
    'autorizza',
    'Il tuo utente non ha il ruolo necessario: guarda PFCG o rientra come STUDENT.',
    'Your user lacks the role: check PFCG or log on as STUDENT.',
  ],
  [
    'authorized',
    'Il tuo utente non ha il ruolo necessario: guarda PFCG o rientra come STUDENT.',
    'Your user lacks the role: check PFCG or log on as STUDENT.',
  ],
  [
    'bloccato per controllo credito',
    'Un ordine bloccato resta bloccato finché VKM1 (ruolo AR) non lo rilascia; un fido più alto con BPCH vale per gli ordini successivi.',
    'A blocked order stays blocked until VKM1 (AR role) releases it; a higher credit limit with BPCH serves later orders.',
  ],
  [
    'credit-blocked',
    'Un ordine bloccato resta bloccato finché VKM1 (ruolo AR) non lo rilascia; un fido più alto con BPCH vale per gli ordini successivi.',
    'A blocked order stays blocked until VKM1 (AR role) releases it; a higher credit limit with BPCH serves later orders.',
  ],
  // Before the rate's own rows: KP26's "Tariffa" field left empty is a field to fill in.
  ['obbligatorio', 'Compila il campo indicato con *.', 'Fill in the field marked with *.'],
  ['required entry', 'Compila il campo indicato con *.', 'Fill in the field marked with *.'],
  ['tariffa', 'Pianifica la tariffa con KP26.', 'Plan the price with KP26.'],
  ['activity price', 'Pianifica la tariffa con KP26.', 'Plan the price with KP26.'],
];

// The bodies that the API explorer proposes for a create, by entity set (the OData V2 form:
// deep inserts are objects with a results array; amounts and quantities are strings).
const POST_SAMPLES = {
  A_BusinessPartner: {
    BusinessPartnerFullName: 'Nuovo Cliente API S.r.l.',
    Country: 'IT',
    CityName: 'Bologna',
    IsCustomer: true,
    IsSupplier: false,
    PaymentTermsDays: 30,
    CreditLimitAmount: '50000',
  },
  A_Product: {
    Product: 'TG999',
    ProductType: 'HAWA',
    ProductDescription: 'Articolo da API',
    BaseUnit: 'PC',
    PriceControl: 'V',
    MovingAveragePrice: '10.00',
    SalesPrice: '24.90',
  },
  A_SalesOrder: {
    SoldToParty: '10200002',
    PurchaseOrderByCustomer: 'API-ORDER-1',
    to_Item: {
      results: [
        { Material: 'FG201', RequestedQuantity: '3' },
        { Material: 'TG301', RequestedQuantity: '10' },
      ],
    },
  },
  A_PurchaseOrder: {
    Supplier: '10100002',
    CompanyCode: '1010',
    to_PurchaseOrderItem: {
      results: [{ Material: 'RM102', OrderQuantity: '40', NetPriceAmount: '38.50', Plant: '1010' }],
    },
  },
  A_OutbDeliveryHeader: { ReferenceSDDocument: '1' },
  A_CostCenter: {
    CostCenter: '1010API1',
    CostCenterName: 'Centro da API',
    CompanyCode: '1010',
    ProfitCenter: 'YB600',
    CostCenterCategory: '4',
  },
};

// The $filter placeholder of the API explorer, by entity set.
const FILTER_SAMPLES = {
  A_BusinessPartner: "Country eq 'IT' and IsCustomer eq true",
  A_JournalEntryItemBasic: "GLAccount eq '11001000' and PostingDate ge datetime'2026-11-01T00:00:00'",
  A_SalesOrder: "SoldToParty eq '10200002'",
  A_Product: "ProductType eq 'FERT'",
  A_MatlStkInAcctMod: "Material eq 'FG201'",
  A_PurchaseOrder: "Supplier eq '10100001'",
  A_Customer: "substringof('Clima',CustomerName)",
  A_GLAccountInChartOfAccounts: "startswith(GLAccount,'6')",
  A_CostCenter: "CompanyCode eq '1010'",
};

// The CSV templates of the migration import, in the order the wizard lists them; `k` is the
// section the import reads the file as. The samples fit together: the stock rows use the materials
// of the materials sample, and the opening balances sum to -1040, the negative of the stock's
// total value, so that these samples alone leave the migration clearing account 19900000 at zero.
const CSV_TEMPLATES = [
  {
    k: 'gl',
    d: { it: 'Conti Co.Ge. aggiuntivi', en: 'Additional G/L accounts' },
    sample: 'account;text;type;recon\n61600000;Manutenzioni esterne;PL;\n',
  },
  {
    k: 'costcenters',
    d: { it: 'Centri di costo', en: 'Cost centers' },
    sample: 'id;name;pc;cat\n1010QUAL;Qualità;YB110;1\n',
  },
  {
    k: 'bp',
    d: {
      it: 'Business Partner (roles: C, S o CS)',
      en: 'Business partners (roles: C, S or CS)',
    },
    sample:
      'id;name;roles;country;city;vat;terms;credit_limit\n' +
      ';Pallastri Forniture S.r.l.;S;IT;Milano;IT01234567890;60;\n' +
      ';Morlacco Clima S.p.A.;C;IT;Torino;IT09876543210;30;50000\n',
  },
  {
    k: 'materials',
    d: {
      it: 'Materiali (type ROH/HALB/FERT/HAWA)',
      en: 'Materials (type ROH/HALB/FERT/HAWA)',
    },
    sample:
      'id;desc;type;uom;price_ctrl;price;sales_price\n' +
      'RM900;Vite M8;ROH;PC;V;0,12;\n' +
      'TG900;Kit pulizia;HAWA;PC;V;5,50;14,90\n',
  },
  {
    k: 'stock',
    d: { it: 'Stock iniziale (mov. 561)', en: 'Initial stock (mvt 561)' },
    sample: 'material;plant;sloc;qty;value\nRM900;1010;0001;5000;600\nTG900;1010;0001;80;440\n',
  },
  {
    k: 'assets',
    d: { it: 'Cespiti (AS91: valore e fondo)', en: 'Assets (AS91: value and accumulated)' },
    sample:
      'class;desc;cc;cap_date;acq_value;accum_dep;life_months\n' +
      '3000;Pressa idraulica;1010PROD;2023-01-15;85000;25500;120\n',
  },
  {
    k: 'opening',
    d: {
      it: 'Saldi di apertura (amount Dare +, Avere −)',
      en: 'Opening balances (amount debit +, credit −)',
    },
    sample:
      'account;amount;bp;due;text\n' +
      '11001000;120000;;;Saldo banca\n' +
      '30000000;-60000;;;Capitale\n' +
      '33000000;-120540;;;Utili a nuovo\n',
  },
];

// The help overlay's page section, by the page name a screen registers.
const HELP_PAGES = {
  home: {
    t: { it: 'My Home', en: 'My Home' },
    d: {
      it: 'La pagina iniziale personale, come il launchpad Fiori: cose da fare, indicatori, app preferite e accesso alle aree.',
      en: 'Your personal start page, like the Fiori launchpad: to-dos, KPIs, favourite apps and access to the spaces.',
    },
  },
  space: {
    t: { it: 'Area (space)', en: 'Space' },
    d: {
      it: 'Un\'area raccoglie le app di un dominio; ogni sezione è un modulo con i pulsanti Processo, Manuale e Quiz. Le tessere con il lucchetto non sono autorizzate.',
      en: 'A space groups the apps of a domain; each section is a module with Process, Manual and Quiz buttons. Tiles with a padlock are not authorized.',
    },
  },
  tx: {
    t: { it: 'Transazione', en: 'Transaction' },
    d: {
      it: 'In alto titolo, codice e modulo, poi la teoria, il modulo da compilare e i pulsanti; dopo l\'esecuzione messaggio, documenti, calcolo e tabelle.',
      en: 'Title, code and module at the top, then the theory, the form and the buttons; after execution the message, documents, calculation and tables.',
    },
  },
  doc: {
    t: { it: 'Documento', en: 'Document' },
    d: {
      it: 'Pagina oggetto: testata, flusso documenti, conti a T e righe del giornale universale con tutti gli attributi.',
      en: 'Object page: header, document flow, T-accounts and universal-journal lines with all their attributes.',
    },
  },
  api: {
    t: { it: 'API Explorer', en: 'API Explorer' },
    d: {
      it: 'Catalogo a sinistra; a destra i dettagli del servizio con le proprietà e un pannello Try it con autenticazione e token CSRF.',
      en: 'Catalog on the left; on the right the service details with its properties and a Try it panel with authentication and CSRF token.',
    },
  },
  se16: {
    t: { it: 'SE16N', en: 'SE16N' },
    d: {
      it: 'I dati grezzi sotto i nomi delle tabelle SAP, per vedere dove finiscono i dati delle transazioni.',
      en: 'The raw data under SAP table names, to see where transaction data ends up.',
    },
  },
  learn: {
    t: { it: 'Formazione', en: 'Learning' },
    d: {
      it: 'Il punto di partenza: manuale per modulo, mappa delle certificazioni, glossario, esercizi e diagrammi.',
      en: 'The starting point: manual by module, certification map, glossary, exercises and diagrams.',
    },
  },
  manual: {
    t: { it: 'Manuale', en: 'Manual' },
    d: {
      it: 'Indice a sinistra, capitolo a destra con i collegamenti a transazioni, diagramma e quiz.',
      en: 'Contents on the left, the chapter on the right with links to transactions, diagram and quiz.',
    },
  },
};

// The help overlay's sections for the parts of a page, by the zone name in their data-help
// attribute.
const HELP_ZONES = {
  home_title: {
    t: { it: 'Saluto e contesto', en: 'Greeting and context' },
    d: {
      it: 'Mostra l\'utente collegato; la barra arancione indica sistema e client, che in un landscape reale distinguono sviluppo, test e produzione.',
      en: 'Shows the logged-on user; the orange bar shows system and client, which in a real landscape tell development, test and production apart.',
    },
  },
  home_todos: {
    t: { it: 'Da fare', en: 'To-dos' },
    d: {
      it: 'Situazioni calcolate dal vivo: fatture bloccate (MRBR), ordini bloccati per fido (VKM1), consegne da fatturare (VF01), crediti scaduti (F150). Un clic apre la transazione.',
      en: 'Situations computed live: blocked invoices (MRBR), credit-blocked orders (VKM1), deliveries to bill (VF01), overdue receivables (F150). A click opens the transaction.',
    },
  },
  home_kpi: {
    t: { it: 'Andamento ricavi e costi', en: 'Revenue and cost trend' },
    d: {
      it: 'Ricavi = somma dei conti 4xxxxxxx e 72xxxxxx (gli Avere mostrati positivi); costi = gli altri conti economici; utile = ricavi − costi dell\'anno per la società principale; grafico dei mesi dell\'anno in corso.',
      en: 'Revenue = sum of accounts 4xxxxxxx and 72xxxxxx (credits shown positive); costs = the other P&L accounts; profit = revenue − costs of the year for the main company; chart of the current year\'s months.',
    },
  },
  home_cash: {
    t: { it: 'Cassa e circolante', en: 'Cash and working capital' },
    d: {
      it: 'Saldo del conto banca 11001000; crediti e debiti = partite aperte sui conti di riconciliazione; magazzino = Σ quantità × prezzo di valorizzazione.',
      en: 'Balance of bank account 11001000; receivables and payables = open items on the reconciliation accounts; inventory = Σ quantity × valuation price.',
    },
  },
  home_learn: {
    t: { it: 'Il mio percorso', en: 'My learning' },
    d: {
      it: 'Conta le transazioni che hai eseguito tu (il registro esclude il simulatore); nei diagrammi i passi completati diventano verdi.',
      en: 'Counts the transactions you executed (the log excludes the simulator); in the diagrams completed steps turn green.',
    },
  },
  home_favs: {
    t: { it: 'Preferiti', en: 'Favorites' },
    d: {
      it: 'La stella su una tessera la aggiunge o la toglie; le preferenze restano in questo browser.',
      en: 'The star on a tile adds or removes it; preferences stay in this browser.',
    },
  },
  space_title: {
    t: { it: 'Titolo area', en: 'Space title' },
    d: {
      it: 'Le aree corrispondono agli spazi del launchpad Fiori, insiemi di pagine assegnati ai ruoli.',
      en: 'Spaces match Fiori launchpad spaces, sets of pages assigned to roles.',
    },
  },
  space_section: {
    t: { it: 'Sezione modulo', en: 'Module section' },
    d: {
      it: '📊 apre il diagramma del processo, 📖 il capitolo del manuale, ❓ il quiz del modulo.',
      en: '📊 opens the process diagram, 📖 the manual chapter, ❓ the module quiz.',
    },
  },
  tx_head: {
    t: { it: 'Intestazione app', en: 'App header' },
    d: {
      it: 'Titolo, codice transazione classico, modulo, collegamenti a processo e manuale; ☆ aggiunge ai preferiti.',
      en: 'Title, classic transaction code, module, links to process and manual; ☆ adds to favourites.',
    },
  },
  tx_theory: {
    t: { it: 'Cosa fa', en: 'What it does' },
    d: {
      it: 'Il significato di business e la scrittura contabile che ne risulta.',
      en: 'The business meaning and the resulting accounting entry.',
    },
  },
  tx_form: {
    t: { it: 'Campi di input', en: 'Input fields' },
    d: {
      it: '* indica i campi obbligatori; ⓘ spiega un campo e il suo nome SAP; ▾ o F4 apre l\'aiuto ricerca; date vuote = oggi, società vuota = la principale.',
      en: '* marks required fields; ⓘ explains a field and its SAP name; ▾ or F4 opens value help; empty dates mean today, empty company the main one.',
    },
  },
  tx_actions: {
    t: { it: 'Pulsanti', en: 'Buttons' },
    d: {
      it: 'Registra/Esegui invia, Pulisci svuota, Esempio compila un caso realistico.',
      en: 'Post/Execute submits, Clear empties, Example fills a realistic case.',
    },
  },
  tx_result: {
    t: { it: 'Risultato', en: 'Result' },
    d: {
      it: 'Messaggio (verde ok, giallo avviso, rosso errore con suggerimento), documenti cliccabili, passi di calcolo, tabelle ordinabili ed esportabili in CSV.',
      en: 'Message (green ok, yellow warning, red error with hint), clickable documents, calculation steps, sortable tables exportable to CSV.',
    },
  },
  res_msg: {
    t: { it: 'Messaggio', en: 'Message' },
    d: {
      it: 'Come la barra di stato SAP: S successo, W avviso, E errore, I informazione.',
      en: 'Like the SAP status bar: S success, W warning, E error, I information.',
    },
  },
  res_calc: {
    t: { it: 'Come è stato calcolato', en: 'How it was calculated' },
    d: {
      it: 'Ogni importo calcolato è spiegato con formula e valori.',
      en: 'Every computed amount is explained with its formula and values.',
    },
  },
  res_table: {
    t: { it: 'Tabella', en: 'Table' },
    d: {
      it: 'Clicca un\'intestazione per ordinare; i numeri di documento sono collegamenti; l\'ultima riga Σ somma gli importi.',
      en: 'Click a header to sort; document numbers are links; the last Σ row sums the amounts.',
    },
  },
  doc_head: {
    t: { it: 'Testata', en: 'Header' },
    d: {
      it: 'I dati comuni al documento: tipo (decide la numerazione), date, valuta e cambio, ledger, transazione d\'origine.',
      en: 'The data common to the document: type (drives numbering), dates, currency and rate, ledger, source transaction.',
    },
  },
  doc_flow: {
    t: { it: 'Flusso documenti', en: 'Document flow' },
    d: {
      it: 'I documenti collegati ordine → consegna → uscita merci → fattura → pagamento, oppure pareggi e storni.',
      en: 'The linked documents order → delivery → goods issue → invoice → payment, or clearings and reversals.',
    },
  },
  doc_t: {
    t: { it: 'Conti a T', en: 'T-accounts' },
    d: {
      it: 'Vista didattica della partita doppia: Dare a sinistra, Avere a destra.',
      en: 'Teaching view of double entry: debit on the left, credit on the right.',
    },
  },
  doc_lines: {
    t: { it: 'Righe del giornale universale', en: 'Universal journal lines' },
    d: {
      it: 'FI e CO scrivono una sola tabella (ACDOCA); ogni riga porta conto, importi, centro di costo, profit center, materiale, cliente, cespite, impegno FM.',
      en: 'FI and CO write one table (ACDOCA); each line carries account, amounts, cost center, profit center, material, customer, asset, FM commitment.',
    },
  },
  api_title: {
    t: { it: 'API', en: 'APIs' },
    d: {
      it: 'Le API leggono e scrivono gli stessi dati delle schermate.',
      en: 'The APIs read and write the same data as the screens.',
    },
  },
  api_nav: {
    t: { it: 'Catalogo', en: 'Catalog' },
    d: {
      it: 'Servizi OData per nome tecnico SAP (API_…_SRV) ed entity set (A_…); sotto, i servizi SOAP e la collezione Postman.',
      en: 'OData services by SAP technical name (API_…_SRV) and entity set (A_…); below, the SOAP services and the Postman collection.',
    },
  },
  api_try: {
    t: { it: 'Try it', en: 'Try it' },
    d: {
      it: 'Componi la chiamata con $filter, $select, $top, $expand, V2 o V4; per POST/PATCH il token CSRF viene preso automaticamente (disattivalo per vedere l\'errore 403).',
      en: 'Build the call with $filter, $select, $top, $expand, V2 or V4; for POST/PATCH the CSRF token is fetched automatically (switch it off to see the 403 error).',
    },
  },
  man_nav: {
    t: { it: 'Indice', en: 'Contents' },
    d: {
      it: 'Capitoli per modulo, glossario, esercizi, informazioni.',
      en: 'Chapters by module, glossary, exercises, about.',
    },
  },
  man_body: {
    t: { it: 'Capitolo', en: 'Chapter' },
    d: {
      it: 'Teoria, oggetti, configurazione (percorsi SPRO), tabelle, consigli d\'esame; i chip in alto aprono le transazioni del capitolo.',
      en: 'Theory, objects, configuration (SPRO paths), tables, exam tips; the chips at the top open the chapter\'s transactions.',
    },
  },
};

// The tutor's suggested questions. The second to sixth are the questions of the second to sixth
// FAQ entries word for word, so that a click finds its answer first.
const TUTOR_SUGG = {
  it: [
    'Cos\'è il conto EM/FR?',
    'Come registro una fattura fornitore?',
    'Differenza tra prezzo standard e medio mobile',
    'Perché il mio ordine cliente è bloccato?',
    'Come funziona l\'ammortamento?',
    'Cos\'è il token CSRF?',
  ],
  en: [
    'What is the GR/IR account?',
    'How do I post a supplier invoice?',
    'Standard vs moving average price',
    'Why is my sales order blocked?',
    'How does depreciation work?',
    'What is the CSRF token?',
  ],
};
