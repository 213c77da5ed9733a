<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
<context>
    <name>AbstractDownloader</name>
    <message>
        <source>The download is larger than %1 bytes.</source>
        <translation>Le téléchargement dépasse %1 octets.</translation>
    </message>
    <message>
        <source>Unable to write the downloaded data: %1</source>
        <translation>Impossible d&apos;écrire les données téléchargées : %1</translation>
    </message>
</context>
<context>
    <name>BackupBackupProgressPage</name>
    <message>
        <source>Do you really want to cancel the backup process?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Corvo Transmitter Backup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There was an error during creating the backup in database. Database might be corrupted. Try again later.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BackupFinishPage</name>
    <message>
        <source>Corvo Transmitter Backup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The transmitter backup has been successfully created.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BackupInformationPage</name>
    <message>
        <source>Corvo Transmitter Backup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Back up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Backup location</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save backup to internal database</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Backup name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Description</source>
        <translation type="unfinished">Description</translation>
    </message>
    <message>
        <source>Save backup to a file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Backup contents</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Backup file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter the backup name.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Backup too large.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size of selected files is more than %1. Maximum allowed backup size for a database storage is %2. Deselect unnecessary files or save backup to a file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Large backup.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It&apos;s recommended to keep the backup size in database under %1 but size of selected files is actually %2. Do you want to continue?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid file location entered.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid file name entered.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BackupIntroPage</name>
    <message>
        <source>Corvo Transmitter Backup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This wizard will guide you through a backup process of your ZEVI Corvo transmitter.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BackupPages</name>
    <message>
        <source>Transmitter Backup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Helps you to create a backup of your transmitter.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BackupScope</name>
    <message>
        <source>Minimal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Standard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Custom</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BackupSelectionPage</name>
    <message>
        <source>Corvo Transmitter Backup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select backup type:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BackupWorker</name>
    <message>
        <source>Unable to open the file</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BackupsModel</name>
    <message>
        <source>Backup name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transmitter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Creation date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CProgTabs</name>
    <message>
        <source>%1. %2 Version %3</source>
        <translation>%1. %2 version %3</translation>
    </message>
</context>
<context>
    <name>Config</name>
    <message>
        <source>Red</source>
        <translation>Rouge</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Bleu</translation>
    </message>
</context>
<context>
    <name>DataTableExport</name>
    <message>
        <source>The table has %1 rows; a worksheet holds at most %2. Choose a longer sampling period.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The table has %1 columns; a worksheet holds at most %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The workbook could not be built.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The export was cancelled.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file could not be written.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DataTableModel</name>
    <message>
        <source>Time</source>
        <translation type="unfinished">Temps</translation>
    </message>
    <message>
        <source>Exporting to CSV file...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exporting to Excel file...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DatabaseManager</name>
    <message>
        <source>Database reinitialization</source>
        <translation>Réinitialisation de la base de données</translation>
    </message>
</context>
<context>
    <name>DeviceTreeBuilder</name>
    <message>
        <source>Device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID: [%1:%2], Version %3, HW %4</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DeviceUpdater</name>
    <message>
        <source>Please reconnect your device to the USB Adapter.</source>
        <translation>Veuillez reconnecter l&apos;appareil à l&apos;adaptateur USB.</translation>
    </message>
    <message>
        <source>Device Disconnected</source>
        <translation>Appareil déconnecté</translation>
    </message>
    <message>
        <source>Update finished</source>
        <translation>Mise à jour terminée</translation>
    </message>
    <message>
        <source>Device detected</source>
        <translation>Appareil détecté</translation>
    </message>
    <message>
        <source>Error getting device info</source>
        <translation>Erreur lors de la lecture des informations de l&apos;appareil</translation>
    </message>
    <message>
        <source>Connected: ID = [%1:%2], Firmware ver.: &lt;b&gt;%3&lt;/b&gt; &lt;i&gt;(HW=%4, BL=%5)&lt;/i&gt;</source>
        <translation>Connecté : ID = [%1:%2], version du micrologiciel : &lt;b&gt;%3&lt;/b&gt; &lt;i&gt;(HW=%4, BL=%5)&lt;/i&gt;</translation>
    </message>
    <message>
        <source>Invalid update file.</source>
        <translation>Fichier de mise à jour non valide.</translation>
    </message>
    <message>
        <source>Unable to open the update file.</source>
        <translation>Impossible d&apos;ouvrir le fichier de mise à jour.</translation>
    </message>
    <message>
        <source>Error while programming the device. Retrying.</source>
        <translation>Erreur lors de la programmation de l&apos;appareil. Nouvelle tentative.</translation>
    </message>
</context>
<context>
    <name>Dial</name>
    <message>
        <source>Drag sensor param here</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogConfig</name>
    <message>
        <source>Configuration</source>
        <translation>Configuration</translation>
    </message>
    <message>
        <source>Basic</source>
        <translation>Général</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Langue</translation>
    </message>
    <message>
        <source>Note: The language change will take effect after restart!</source>
        <translation>Remarque : le changement de langue prendra effet après le redémarrage !</translation>
    </message>
    <message>
        <source>Select communication port</source>
        <translation>Choisir le port de communication</translation>
    </message>
    <message>
        <source>COM Port</source>
        <translation>Port COM</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Actualiser</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>Tester</translation>
    </message>
    <message>
        <source>Select joystick</source>
        <translation>Choisir le joystick</translation>
    </message>
    <message>
        <source>Use joystick</source>
        <translation>Utiliser le joystick</translation>
    </message>
    <message>
        <source>Delete program cache</source>
        <translation>Vider le cache du programme</translation>
    </message>
    <message>
        <source>Delete cached sensors</source>
        <translation>Supprimer les capteurs en cache</translation>
    </message>
    <message>
        <source>Delete cached maps</source>
        <translation>Supprimer les cartes en cache</translation>
    </message>
    <message>
        <source>Delete cached firmware updates</source>
        <translation>Supprimer les mises à jour de micrologiciel en cache</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Open &quot;Transmitter Wizard&quot; after connecting the transmitter</source>
        <translation>Ouvrir l&apos;« Assistant émetteur » après la connexion de l&apos;émetteur</translation>
    </message>
    <message>
        <source>Check for updates on startup</source>
        <translation>Rechercher des mises à jour au démarrage</translation>
    </message>
    <message>
        <source>Display</source>
        <translation>Affichage</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>Thème</translation>
    </message>
    <message>
        <source>Apps sources</source>
        <translation>Sources d&apos;applications</translation>
    </message>
    <message>
        <source>Info: One repository per line in the following format:</source>
        <translation>Info : un dépôt par ligne au format suivant :</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Aucun</translation>
    </message>
    <message>
        <source>%1	Axes: %2</source>
        <translation>%1	Axes : %2</translation>
    </message>
    <message>
        <source>Test (%1)</source>
        <translation>Tester (%1)</translation>
    </message>
    <message>
        <source>Opened</source>
        <translation>ouvert</translation>
    </message>
    <message>
        <source>Closed</source>
        <translation>fermé</translation>
    </message>
    <message>
        <source>Device: %1</source>
        <translation>Appareil : %1</translation>
    </message>
    <message>
        <source>Delete cache (deleted)</source>
        <translation>Vider le cache (vidé)</translation>
    </message>
</context>
<context>
    <name>DialogEditLog</name>
    <message>
        <source>Edit log file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Log properties</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Description</source>
        <translation type="unfinished">Description</translation>
    </message>
    <message>
        <source>&lt;b&gt;The log file could not be found&lt;/b&gt;&lt;br&gt;It was deleted or moved meanwhile; nothing was changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished">Erreur</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to save the log file&apos;s properties&lt;/b&gt;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogKMLExport</name>
    <message>
        <source>KML Export Properties</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Coordinate properties</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GPS Latitude</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GPS Longitude</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Altitude</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1%2. Param</source>
        <translation type="unfinished">%1. paramètre {1%2.?}</translation>
    </message>
    <message>
        <source>%1%2. %3	[%4]</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogLoadLayout</name>
    <message>
        <source>Select layout</source>
        <translation>Choisir une disposition</translation>
    </message>
    <message>
        <source>Select layout from the list</source>
        <translation>Choisissez une disposition dans la liste</translation>
    </message>
    <message>
        <source>Delete layout</source>
        <translation>Supprimer la disposition</translation>
    </message>
    <message>
        <source>Date: %1&lt;br&gt;%2</source>
        <translation>Date : %1&lt;br&gt;%2</translation>
    </message>
    <message>
        <source>d-M-yyyy</source>
        <translation>d/M/yyyy</translation>
    </message>
    <message>
        <source>&lt;b&gt;%1&lt;/b&gt;&lt;br&gt;%2&lt;br&gt;&lt;br&gt;&lt;i&gt;Created: %3&lt;/i&gt;</source>
        <translation>&lt;b&gt;%1&lt;/b&gt;&lt;br&gt;%2&lt;br&gt;&lt;br&gt;&lt;i&gt;Créée : %3&lt;/i&gt;</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>Confirmation</translation>
    </message>
    <message>
        <source>Really delete layout?</source>
        <translation>Supprimer vraiment la disposition ?</translation>
    </message>
</context>
<context>
    <name>DialogLoadLog</name>
    <message>
        <source>Save log file to database</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Assign model and folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Log properties</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Description</source>
        <translation type="unfinished">Description</translation>
    </message>
    <message>
        <source>Hint: Select a model first.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>d-M-yyyy hh:mm:ss</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Storing the log file...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished">Erreur</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to store the log file&lt;/b&gt;&lt;br&gt;The chosen model or folder is gone.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to store the log file&lt;/b&gt;&lt;br&gt;The database refused it.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogLoadLogs</name>
    <message>
        <source>Save log file to database</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Assign model and folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Storing the log files...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished">Erreur</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to store the log files&lt;/b&gt;&lt;br&gt;The chosen model or folder is gone.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>&lt;b&gt;Unable to store the log file %1&lt;/b&gt;&lt;br&gt;The database refused it.&lt;br&gt;%n log file(s) of %2 stored.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
</context>
<context>
    <name>DialogQXTaska</name>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recordings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Audio files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>QUIBEX screen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>QUIBEX taska Dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filename</source>
        <translation type="unfinished">Nom de fichier</translation>
    </message>
    <message>
        <source>Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>QUIBEX taska Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error loading data record</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogSaveLayout</name>
    <message>
        <source>Save layout to database</source>
        <translation>Enregistrer la disposition dans la base de données</translation>
    </message>
    <message>
        <source>Save layout</source>
        <translation>Enregistrer la disposition</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>Layout name</source>
        <translation>Nom de la disposition</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Infos</translation>
    </message>
    <message>
        <source>Please set the layout name</source>
        <translation>Veuillez saisir le nom de la disposition</translation>
    </message>
    <message>
        <source>Layout error</source>
        <translation>Erreur de disposition</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to save layout:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;b&gt;Impossible d&apos;enregistrer la disposition :&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
</context>
<context>
    <name>DialogTRAKON</name>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recordings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">Annuler</translation>
    </message>
    <message>
        <source>TRAKON Import</source>
        <translation type="unfinished">Importation TRAKON</translation>
    </message>
    <message>
        <source>Load</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No records found.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Download cancelled: %n finished track(s) kept as logs.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Download cancelled.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TRAKON Importer Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error loading data record</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 of %2 tracks downloaded; they are kept as logs.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished">Erreur</translation>
    </message>
</context>
<context>
    <name>DialogUpdater</name>
    <message>
        <source>Device Updater</source>
        <translation type="unfinished">Mise à jour des appareils</translation>
    </message>
    <message>
        <source>Update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selected port:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selected update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Description</source>
        <translation type="unfinished">Description</translation>
    </message>
    <message>
        <source>Select a file...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next device...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Overview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Filter devices using wildcards&lt;br/&gt;* - matches zero or more of any characters&lt;br/&gt;? - matches any single character&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clears the Filter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>X</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>yyyy-M-d hh:mm:ss</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Setting updater mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Serial port closed</source>
        <translation type="unfinished">Port série fermé</translation>
    </message>
    <message>
        <source>Device database doesn&apos;t exist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open update file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Binary files (*.bin)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Custom update file. Press &lt;b&gt;Update&lt;/b&gt; to start the update.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The update is running: wait until it has finished.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FileDownloader</name>
    <message>
        <source>Unexpected error: Unable to open in memory buffer!</source>
        <translation>Erreur inattendue : impossible d&apos;ouvrir le tampon mémoire !</translation>
    </message>
</context>
<context>
    <name>FileJobPage</name>
    <message>
        <source>Show details</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hide details</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished">Erreur</translation>
    </message>
    <message>
        <source>Finished.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation type="unfinished">Confirmation</translation>
    </message>
    <message>
        <source>Canceled.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FileReplacer</name>
    <message>
        <source>%1 is a folder</source>
        <translation>%1 est un dossier</translation>
    </message>
    <message>
        <source>Unable to write %1</source>
        <translation>Impossible d&apos;écrire %1</translation>
    </message>
    <message>
        <source>%1 was not opened</source>
        <translation>%1 n&apos;a pas été ouvert</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Annulé</translation>
    </message>
</context>
<context>
    <name>FormAbout</name>
    <message>
        <source>&lt;h2&gt;ZEVI&lt;/h2&gt;&lt;h3&gt;ZEVI Kadrel  &lt;i&gt;V %1&lt;/i&gt;&lt;/h3&gt;&lt;p&gt;ZEVI&lt;br&gt;Example Street 1&lt;br&gt;000 00 Example City&lt;/p&gt;&lt;table cellspacing=&quot;0&quot;&gt;&lt;tr&gt;&lt;td&gt;Tel.:&lt;/td&gt;&lt;td style=&quot;padding-left: 2ex&quot;&gt;+000 000 000 001&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;&lt;/td&gt;&lt;td style=&quot;padding-left: 2ex&quot;&gt;+000 000 000 002&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;&lt;/td&gt;&lt;td&gt;&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;E-mail:&lt;/td&gt;&lt;td style=&quot;padding-left: 2ex&quot;&gt;&lt;a href=&quot;mailto:info@zevi.example&quot;&gt;info@zevi.example&lt;/a&gt;&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;Web:&lt;/td&gt;&lt;td style=&quot;padding-left: 2ex&quot;&gt;&lt;a href=&quot;https://www.zevi.example&quot;&gt;www.zevi.example&lt;/a&gt;&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;&lt;p&gt;Compiled with Qt %2, %3&lt;br&gt;%4&lt;/p&gt;</source>
        <translation>&lt;h2&gt;ZEVI&lt;/h2&gt;&lt;h3&gt;ZEVI Kadrel  &lt;i&gt;V %1&lt;/i&gt;&lt;/h3&gt;&lt;p&gt;ZEVI&lt;br&gt;Example Street 1&lt;br&gt;000 00 Example City&lt;/p&gt;&lt;table cellspacing=&quot;0&quot;&gt;&lt;tr&gt;&lt;td&gt;Tél. :&lt;/td&gt;&lt;td style=&quot;padding-left: 2ex&quot;&gt;+000 000 000 001&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;&lt;/td&gt;&lt;td style=&quot;padding-left: 2ex&quot;&gt;+000 000 000 002&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;&lt;/td&gt;&lt;td&gt;&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;Courriel :&lt;/td&gt;&lt;td style=&quot;padding-left: 2ex&quot;&gt;&lt;a href=&quot;mailto:info@zevi.example&quot;&gt;info@zevi.example&lt;/a&gt;&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;Web :&lt;/td&gt;&lt;td style=&quot;padding-left: 2ex&quot;&gt;&lt;a href=&quot;https://www.zevi.example&quot;&gt;www.zevi.example&lt;/a&gt;&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;&lt;p&gt;Compilé avec Qt %2, %3&lt;br&gt;%4&lt;/p&gt;</translation>
    </message>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
</context>
<context>
    <name>GPSMaps</name>
    <message>
        <source>roadmap</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>satellite</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>terrain</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>hybrid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Road</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AerialWithLabels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error saving maps cache</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LogFileLoader</name>
    <message>
        <source>Sensor</source>
        <translation>Capteur</translation>
    </message>
</context>
<context>
    <name>Logger</name>
    <message>
        <source>Application exit</source>
        <translation>Fin de l&apos;application</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>ZEVI Kadrel</source>
        <translation>ZEVI Kadrel</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Fichier</translation>
    </message>
    <message>
        <source>Layout</source>
        <translation>Disposition</translation>
    </message>
    <message>
        <source>Playback</source>
        <translation>Lecture</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Outils</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>Open log file</source>
        <translation>Ouvrir un fichier journal</translation>
    </message>
    <message>
        <source>Select &amp; open log file</source>
        <translation>Choisir et ouvrir un fichier journal</translation>
    </message>
    <message>
        <source>Ctrl+O</source>
        <translation>Ctrl+O</translation>
    </message>
    <message>
        <source>Close log file</source>
        <translation>Fermer le fichier journal</translation>
    </message>
    <message>
        <source>Ctrl+F4</source>
        <translation>Ctrl+F4</translation>
    </message>
    <message>
        <source>Export log file</source>
        <translation>Exporter le fichier journal</translation>
    </message>
    <message>
        <source>Reset toolbars</source>
        <translation>Réinitialiser les barres d&apos;outils</translation>
    </message>
    <message>
        <source>Reset toolbars to the default state</source>
        <translation>Remettre les barres d&apos;outils dans leur état par défaut</translation>
    </message>
    <message>
        <source>Configuration...</source>
        <translation>Configuration...</translation>
    </message>
    <message>
        <source>Opens configuraiton dialog</source>
        <translation>Ouvre la boîte de dialogue de configuration</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>Exits the application</source>
        <translation>Quitte l&apos;application</translation>
    </message>
    <message>
        <source>Ctrl+Q</source>
        <translation>Ctrl+Q</translation>
    </message>
    <message>
        <source>Load layout</source>
        <translation>Charger une disposition</translation>
    </message>
    <message>
        <source>Save layout</source>
        <translation>Enregistrer la disposition</translation>
    </message>
    <message>
        <source>Export layout...</source>
        <translation>Exporter la disposition...</translation>
    </message>
    <message>
        <source>Export current layout to file</source>
        <translation>Exporter la disposition actuelle dans un fichier</translation>
    </message>
    <message>
        <source>Import layout...</source>
        <translation>Importer une disposition...</translation>
    </message>
    <message>
        <source>Import layout from file</source>
        <translation>Importer une disposition depuis un fichier</translation>
    </message>
    <message>
        <source>Play/Pause</source>
        <translation>Lecture/Pause</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>Space</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>.</source>
        <translation>.</translation>
    </message>
    <message>
        <source>Next Step</source>
        <translation>Pas suivant</translation>
    </message>
    <message>
        <source>Ctrl+Right</source>
        <translation>Ctrl+Right</translation>
    </message>
    <message>
        <source>Previous Step</source>
        <translation>Pas précédent</translation>
    </message>
    <message>
        <source>Ctrl+Left</source>
        <translation>Ctrl+Left</translation>
    </message>
    <message>
        <source>Increase Rate</source>
        <translation>Augmenter la vitesse</translation>
    </message>
    <message>
        <source>Ctrl+Up</source>
        <translation>Ctrl+Up</translation>
    </message>
    <message>
        <source>Decrease Rate</source>
        <translation>Diminuer la vitesse</translation>
    </message>
    <message>
        <source>Ctrl+Down</source>
        <translation>Ctrl+Down</translation>
    </message>
    <message>
        <source>Reset Rate</source>
        <translation>Réinitialiser la vitesse</translation>
    </message>
    <message>
        <source>Ctrl+R</source>
        <translation>Ctrl+R</translation>
    </message>
    <message>
        <source>Start Real-Time Recording</source>
        <translation>Démarrer l&apos;enregistrement en temps réel</translation>
    </message>
    <message>
        <source>Ctrl+Shift+R</source>
        <translation>Ctrl+Shift+R</translation>
    </message>
    <message>
        <source>Device Updater</source>
        <translation>Mise à jour des appareils</translation>
    </message>
    <message>
        <source>Corvo-EF Emulator</source>
        <translation>Émulateur Corvo-EF</translation>
    </message>
    <message>
        <source>Appkiln</source>
        <translation>Appkiln</translation>
    </message>
    <message>
        <source>Transmitter Wizard</source>
        <translation>Assistant émetteur</translation>
    </message>
    <message>
        <source>QUIBEX taska</source>
        <translation>QUIBEX taska</translation>
    </message>
    <message>
        <source>TRAKON Import</source>
        <translation>Importation TRAKON</translation>
    </message>
    <message>
        <source>Help contents</source>
        <translation>Sommaire de l&apos;aide</translation>
    </message>
    <message>
        <source>F1</source>
        <translation>F1</translation>
    </message>
    <message>
        <source>Changelog</source>
        <translation>Journal des modifications</translation>
    </message>
    <message>
        <source>Check for updates</source>
        <translation>Rechercher des mises à jour</translation>
    </message>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>&lt;b&gt;Error loading database&lt;/b&gt;&lt;br&gt;&lt;br&gt;Exiting...</source>
        <translation>&lt;b&gt;Erreur lors du chargement de la base de données&lt;/b&gt;&lt;br&gt;&lt;br&gt;Fermeture...</translation>
    </message>
    <message>
        <source>Checking for testing builds is enabled! Start with &quot;-disabletest&quot; parameter to disable.</source>
        <translation>La recherche de versions de test est activée ! Lancez le programme avec le paramètre &quot;-disabletest&quot; pour la désactiver.</translation>
    </message>
    <message>
        <source>Error creating user data</source>
        <translation>Erreur lors de la création des données utilisateur</translation>
    </message>
    <message>
        <source>&lt;b&gt;Configuration not loaded&lt;/b&gt;&lt;br&gt;&lt;br&gt;Reinitializing...</source>
        <translation>&lt;b&gt;Configuration non chargée&lt;/b&gt;&lt;br&gt;&lt;br&gt;Réinitialisation...</translation>
    </message>
    <message>
        <source>Error while closing</source>
        <translation>Erreur lors de la fermeture</translation>
    </message>
    <message>
        <source>Unable to save application data</source>
        <translation>Impossible d&apos;enregistrer les données de l&apos;application</translation>
    </message>
    <message>
        <source>Unable to save configuration</source>
        <translation>Impossible d&apos;enregistrer la configuration</translation>
    </message>
    <message>
        <source>Critical Error</source>
        <translation>Erreur critique</translation>
    </message>
    <message>
        <source>Reconnect</source>
        <translation>Reconnecter</translation>
    </message>
    <message>
        <source>Serial port connected</source>
        <translation>Port série connecté</translation>
    </message>
    <message>
        <source>Serial port closed</source>
        <translation>Port série fermé</translation>
    </message>
    <message numerus="yes">
        <source>&lt;b&gt;%n logs were downloaded.&lt;/b&gt;&lt;br&gt;&lt;br&gt;Storing several logs at once is not available in this version; download the logs one at a time.</source>
        <translation>
            <numerusform>&lt;b&gt;%n journal a été téléchargé.&lt;/b&gt;&lt;br&gt;&lt;br&gt;L&apos;enregistrement de plusieurs journaux à la fois n&apos;est pas disponible dans cette version ; téléchargez les journaux un par un.</numerusform>
            <numerusform>&lt;b&gt;%n journaux ont été téléchargés.&lt;/b&gt;&lt;br&gt;&lt;br&gt;L&apos;enregistrement de plusieurs journaux à la fois n&apos;est pas disponible dans cette version ; téléchargez les journaux un par un.</numerusform>
        </translation>
    </message>
    <message>
        <source>Save as KML file</source>
        <translation>Enregistrer en fichier KML</translation>
    </message>
    <message>
        <source>KML files (*.kml);;All files(*.*)</source>
        <translation>Fichiers KML (*.kml);;Tous les fichiers(*.*)</translation>
    </message>
    <message>
        <source>Sensor Error</source>
        <translation>Erreur de capteur</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to export KML file:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;Sensor doesn&apos;t exist&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;b&gt;Impossible d&apos;exporter le fichier KML :&lt;/b&gt;&lt;ul&gt;&lt;li&gt;Le capteur n&apos;existe pas&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to export KML file:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;Sensor has no samples&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;b&gt;Impossible d&apos;exporter le fichier KML :&lt;/b&gt;&lt;ul&gt;&lt;li&gt;Le capteur n&apos;a aucune mesure&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
    <message>
        <source>KML Export Error</source>
        <translation>Erreur d&apos;exportation KML</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to export KML file:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;b&gt;Impossible d&apos;exporter le fichier KML :&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
    <message>
        <source>Another log file is being opened.</source>
        <translation>Un autre fichier journal est en cours d&apos;ouverture.</translation>
    </message>
    <message>
        <source>Opening the log file %1...</source>
        <translation>Ouverture du fichier journal %1...</translation>
    </message>
    <message>
        <source>Opening the log file was cancelled.</source>
        <translation>L&apos;ouverture du fichier journal a été annulée.</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to load the logfile:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;b&gt;Impossible de charger le fichier journal :&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
    <message>
        <source>Open ZEVI Corvo log file</source>
        <translation>Ouvrir un fichier journal ZEVI Corvo</translation>
    </message>
    <message>
        <source>Log files (*.log *.zml *.nmea *.txt);;All files(*.*)</source>
        <translation>Fichiers journaux (*.log *.zml *.nmea *.txt);;Tous les fichiers(*.*)</translation>
    </message>
    <message>
        <source>ZEVI Kadrel: Data Window</source>
        <translation>ZEVI Kadrel : fenêtre de données</translation>
    </message>
    <message>
        <source>Layout error</source>
        <translation>Erreur de disposition</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to import default layout file&lt;/b&gt;</source>
        <translation>&lt;b&gt;Impossible d&apos;importer le fichier de disposition par défaut&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Save layout as</source>
        <translation>Enregistrer la disposition sous</translation>
    </message>
    <message>
        <source>JSON data files (*.jsn);;All files(*.*)</source>
        <translation>Fichiers de données JSON (*.jsn);;Tous les fichiers(*.*)</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to save layout file:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;b&gt;Impossible d&apos;enregistrer le fichier de disposition :&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
    <message>
        <source>Import layout</source>
        <translation>Importer une disposition</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to import layout file:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;b&gt;Impossible d&apos;importer le fichier de disposition :&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to load layout:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;b&gt;Impossible de charger la disposition :&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
    <message>
        <source>Opening the stored log...</source>
        <translation>Ouverture du journal enregistré...</translation>
    </message>
    <message>
        <source>Opening the log was cancelled.</source>
        <translation>L&apos;ouverture du journal a été annulée.</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to load the logfile&lt;/b&gt;</source>
        <translation>&lt;b&gt;Impossible de charger le fichier journal&lt;/b&gt;</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to load layout for model:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;Loading default layout now...</source>
        <translation>&lt;b&gt;Impossible de charger la disposition du modèle :&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;Chargement de la disposition par défaut...</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to save session for the current model:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;b&gt;Impossible d&apos;enregistrer la session du modèle actuel :&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
    <message>
        <source>Save as Log file</source>
        <translation>Enregistrer en fichier journal</translation>
    </message>
    <message>
        <source>LOG files (*.log);;All files(*.*)</source>
        <translation>Fichiers LOG (*.log);;Tous les fichiers(*.*)</translation>
    </message>
    <message>
        <source>Exporting the log file %1...</source>
        <translation>Exportation du fichier journal %1...</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to export log file&lt;/b&gt;&lt;br&gt;Error writing to disk</source>
        <translation>&lt;b&gt;Impossible d&apos;exporter le fichier journal&lt;/b&gt;&lt;br&gt;Erreur d&apos;écriture sur le disque</translation>
    </message>
    <message>
        <source>index-en.html</source>
        <translation>index-fr.html</translation>
    </message>
    <message>
        <source>changelog-en.html</source>
        <translation>changelog-en.html</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Start real-time telemetry</source>
        <translation>Démarrer la télémétrie en temps réel</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Pause real-time telemetry</source>
        <translation>Mettre en pause la télémétrie en temps réel</translation>
    </message>
    <message>
        <source>Stop real-time telemetry</source>
        <translation>Arrêter la télémétrie en temps réel</translation>
    </message>
    <message>
        <source>Telemetry recording controls</source>
        <translation>Commandes d&apos;enregistrement de la télémétrie</translation>
    </message>
    <message>
        <source>Telemetry playback controls</source>
        <translation>Commandes de lecture de la télémétrie</translation>
    </message>
    <message>
        <source>Position in time</source>
        <translation>Position dans le temps</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Temps</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Lire</translation>
    </message>
    <message>
        <source>Start/pause playback</source>
        <translation>Démarrer/suspendre la lecture</translation>
    </message>
    <message>
        <source>Stop playback</source>
        <translation>Arrêter la lecture</translation>
    </message>
    <message>
        <source>New &lt;i&gt;testing&lt;/i&gt; version of ZEVI Kadrel is available: &lt;b&gt;%1&lt;/b&gt;.&lt;br&gt;&lt;br&gt;Close the program and download the update?</source>
        <translation>Une nouvelle version &lt;i&gt;de test&lt;/i&gt; de ZEVI Kadrel est disponible : &lt;b&gt;%1&lt;/b&gt;.&lt;br&gt;&lt;br&gt;Fermer le programme et télécharger la mise à jour ?</translation>
    </message>
    <message>
        <source>New version of ZEVI Kadrel is available: &lt;b&gt;%1&lt;/b&gt;.&lt;br&gt;&lt;br&gt;Close the program and download the update?</source>
        <translation>Une nouvelle version de ZEVI Kadrel est disponible : &lt;b&gt;%1&lt;/b&gt;.&lt;br&gt;&lt;br&gt;Fermer le programme et télécharger la mise à jour ?</translation>
    </message>
    <message>
        <source>ZEVI Kadrel Update</source>
        <translation>Mise à jour de ZEVI Kadrel</translation>
    </message>
    <message>
        <source>Unable to start the updater, please update manually.</source>
        <translation>Impossible de lancer le programme de mise à jour, veuillez mettre à jour manuellement.</translation>
    </message>
    <message>
        <source>New definition of device updates from &lt;b&gt;%1&lt;/b&gt; is available.&lt;br&gt;&lt;br&gt;Download the definition?</source>
        <translation>Une nouvelle définition des mises à jour des appareils du &lt;b&gt;%1&lt;/b&gt; est disponible.&lt;br&gt;&lt;br&gt;Télécharger la définition ?</translation>
    </message>
    <message>
        <source>Error getting device updates</source>
        <translation>Erreur lors de la récupération des mises à jour des appareils</translation>
    </message>
    <message>
        <source>Downloading device updates: %1%</source>
        <translation>Téléchargement des mises à jour des appareils : %1%</translation>
    </message>
    <message>
        <source>You are using the latest version of ZEVI Kadrel (%1)</source>
        <translation>Vous utilisez la dernière version de ZEVI Kadrel (%1)</translation>
    </message>
    <message>
        <source>You have the lastest definition of device updates</source>
        <translation>Vous avez la dernière définition des mises à jour des appareils</translation>
    </message>
    <message>
        <source>Connection error</source>
        <translation>Erreur de connexion</translation>
    </message>
    <message>
        <source>&lt;b&gt;Update not available:&lt;/b&gt; %1</source>
        <translation>&lt;b&gt;Mise à jour non disponible :&lt;/b&gt; %1</translation>
    </message>
    <message>
        <source>%1 could not be started: %2</source>
        <translation>%1 n&apos;a pas pu être lancé : %2</translation>
    </message>
    <message>
        <source>The program file %1 was not found.</source>
        <translation>Le fichier du programme %1 est introuvable.</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to start the program:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;b&gt;Impossible de lancer le programme :&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
</context>
<context>
    <name>ManageBackupsManagePage</name>
    <message>
        <source>Backups viewer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Description</source>
        <translation type="unfinished">Description</translation>
    </message>
    <message>
        <source>Delete backup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do you really want to permanently remove the backup?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished">Erreur</translation>
    </message>
    <message>
        <source>There was an error while removing the backup.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ManageBackupsPages</name>
    <message>
        <source>View backups</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Browse and remove transmitter backups in database.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ModelFolderTree</name>
    <message>
        <source>(%1 folders, %2 logs)</source>
        <translation>(%1 dossiers, %2 journaux)</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Fichier</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>Détails</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Date</translation>
    </message>
</context>
<context>
    <name>ModelTableModel</name>
    <message>
        <source>Filename</source>
        <translation>Nom de fichier</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>Modèle</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Screenshot</source>
        <translation>Capture d&apos;écran</translation>
    </message>
    <message>
        <source>Model Data</source>
        <translation>Données du modèle</translation>
    </message>
    <message>
        <source>Layout</source>
        <translation>Disposition</translation>
    </message>
    <message>
        <source>Created</source>
        <translation>Créé</translation>
    </message>
    <message>
        <source>Modified</source>
        <translation>Modifié</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Sensor</source>
        <translation>Capteur</translation>
    </message>
    <message>
        <source>Alarm: %1</source>
        <translation>Alarme : %1</translation>
    </message>
</context>
<context>
    <name>QTextBrowser</name>
    <message>
        <source>Loading...</source>
        <translation>Chargement...</translation>
    </message>
    <message>
        <source>Connection error.</source>
        <translation>Erreur de connexion.</translation>
    </message>
</context>
<context>
    <name>QXTRecordsModel</name>
    <message>
        <source>Date</source>
        <translation type="unfinished">Date</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QuickViewHost</name>
    <message>
        <source>Display error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error encountered while loading graphics</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RestoreFinishPage</name>
    <message>
        <source>Corvo Transmitter Recovery</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your transmitter has been successfully recovered.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The backup was restored except for these entries:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RestoreIntroPage</name>
    <message>
        <source>Corvo Transmitter Recovery</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This wizard will guide you through restoring your ZEVI Corvo transmitter from backup.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RestorePages</name>
    <message>
        <source>Recover the Transmitter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Helps you to restore your transmitter from a backup.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RestoreProgressPage</name>
    <message>
        <source>Do you really want to cancel the recovery process?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Corvo Transmitter Recovery</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not restored:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RestoreSelectionPage</name>
    <message>
        <source>Corvo Transmitter Recovery</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recover</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select backup source:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Backup details</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Description</source>
        <translation type="unfinished">Description</translation>
    </message>
    <message>
        <source>Contents</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Database</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select your backup file:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File</source>
        <translation type="unfinished">Fichier</translation>
    </message>
    <message>
        <source>Backup file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Different transmitter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This backup was made of a %1, but the connected transmitter is a %2. Do you really want to restore it?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No backup selected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select backup.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No file selected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select a valid file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selected file is not a valid backup. Please select a valid backup.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RestoreWorker</name>
    <message>
        <source>There was an error during reading backup from database.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to open the backup. If problem persists the backup is probably corrupted.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to create &quot;%1&quot; file. Can&apos;t proceed to restoration.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to recover</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An unexpected error has occurred.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SDLJoystick</name>
    <message>
        <source>Not connected (%1)</source>
        <translation>Non connecté (%1)</translation>
    </message>
</context>
<context>
    <name>SaveFileDownloader</name>
    <message>
        <source>Unable to open output file: %1. Download failed.</source>
        <translation>Impossible d&apos;ouvrir le fichier de sortie : %1. Échec du téléchargement.</translation>
    </message>
    <message>
        <source>Unable to save output file &apos;%1&apos;.</source>
        <translation>Impossible d&apos;enregistrer le fichier de sortie &apos;%1&apos;.</translation>
    </message>
    <message>
        <source>Downloaded file hash does not match.</source>
        <translation>L&apos;empreinte du fichier téléchargé ne correspond pas.</translation>
    </message>
</context>
<context>
    <name>SensorsModel</name>
    <message>
        <source>Sensor param</source>
        <translation>Paramètre du capteur</translation>
    </message>
    <message>
        <source>Unit</source>
        <translation>Unité</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Infos</translation>
    </message>
    <message>
        <source>%1. Param</source>
        <translation>%1. paramètre</translation>
    </message>
    <message>
        <source>(%1 items)</source>
        <translation>(%1 éléments)</translation>
    </message>
    <message>
        <source>Unnamed sensor</source>
        <translation>Capteur sans nom</translation>
    </message>
</context>
<context>
    <name>SerialComboBox</name>
    <message>
        <source>None</source>
        <translation>Aucun</translation>
    </message>
</context>
<context>
    <name>SerialPortWrapper</name>
    <message>
        <source>TAVO Bus: Device disconnected</source>
        <translation>TAVO Bus : appareil déconnecté</translation>
    </message>
    <message>
        <source>TAVO Bus: Error reading device</source>
        <translation>TAVO Bus : erreur de lecture de l&apos;appareil</translation>
    </message>
    <message>
        <source>TAVO Bus: Error writing device</source>
        <translation>TAVO Bus : erreur d&apos;écriture de l&apos;appareil</translation>
    </message>
    <message>
        <source>Unable to open serial port %1.
Error: %2</source>
        <translation>Impossible d&apos;ouvrir le port série %1.
Erreur : %2</translation>
    </message>
    <message>
        <source>Unable to set serial port parameters!
Error: %1</source>
        <translation>Impossible de régler les paramètres du port série !
Erreur : %1</translation>
    </message>
    <message>
        <source>&lt;b&gt;Serial port error:&lt;/b&gt;&lt;br&gt;%1</source>
        <translation>&lt;b&gt;Erreur du port série :&lt;/b&gt;&lt;br&gt;%1</translation>
    </message>
</context>
<context>
    <name>TRAKONImporter</name>
    <message>
        <source>USB adapter not found</source>
        <translation>Adaptateur USB introuvable</translation>
    </message>
    <message>
        <source>Download error</source>
        <translation>Erreur de téléchargement</translation>
    </message>
    <message>
        <source>No TRAKON module detected.</source>
        <translation>Aucun module TRAKON détecté.</translation>
    </message>
</context>
<context>
    <name>TRAKONRecordsModel</name>
    <message>
        <source>Date</source>
        <translation type="unfinished">Date</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 Items</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TavoBusTableModel</name>
    <message>
        <source>Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Description</source>
        <translation type="unfinished">Description</translation>
    </message>
    <message>
        <source>Value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Properties</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TavoRoot</name>
    <message>
        <source>Loading</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;&lt; Import settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export settings &gt;&gt;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TelemetryData</name>
    <message>
        <source>The log file ends early: its incomplete last line was left out.</source>
        <translation>Le fichier journal se termine prématurément : sa dernière ligne incomplète a été ignorée.</translation>
    </message>
</context>
<context>
    <name>TransmitterWizard</name>
    <message>
        <source>ZEVI Transmitter Wizard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exit</source>
        <translation type="unfinished">Quitter</translation>
    </message>
</context>
<context>
    <name>UnknownWindow</name>
    <message>
        <source>&quot;%1&quot; is not available in this version.</source>
        <translation>« %1 » n&apos;est pas disponible dans cette version.</translation>
    </message>
    <message>
        <source>The window stays in the layout as it is.</source>
        <translation>La fenêtre reste telle quelle dans la disposition.</translation>
    </message>
</context>
<context>
    <name>Values</name>
    <message>
        <source>Min: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Max: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drag sensor param here</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WidgetContainer</name>
    <message>
        <source>Menu</source>
        <translation>Menu</translation>
    </message>
    <message>
        <source>Set window type</source>
        <translation>Définir le type de fenêtre</translation>
    </message>
    <message>
        <source>Add window horizontally</source>
        <translation>Ajouter une fenêtre horizontalement</translation>
    </message>
    <message>
        <source>Add window vertically</source>
        <translation>Ajouter une fenêtre verticalement</translation>
    </message>
    <message>
        <source>Undock window</source>
        <translation>Détacher la fenêtre</translation>
    </message>
    <message>
        <source>Copy window properties</source>
        <translation>Copier les propriétés de la fenêtre</translation>
    </message>
    <message>
        <source>Paste window properties</source>
        <translation>Coller les propriétés de la fenêtre</translation>
    </message>
    <message>
        <source>Remove window</source>
        <translation>Supprimer la fenêtre</translation>
    </message>
    <message>
        <source>ZEVI Kadrel: Data Window</source>
        <translation>ZEVI Kadrel : fenêtre de données</translation>
    </message>
</context>
<context>
    <name>WidgetDataTable</name>
    <message>
        <source>The table stops after %1 rows: a parameter reaches too far in time. A longer sampling period shows more.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Table properties</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sampling period:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Interpolate values</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Smooths the data table</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show only valid data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Only valid values shall be displayed. If not valid, empty cell is shown.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export to Excel...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export options:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export to CSV...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data table menu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove all</source>
        <translation type="unfinished">Tout supprimer</translation>
    </message>
    <message>
        <source>Save as CSV file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CSV files (*.csv);;All files(*.*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CSV Export Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to export CSV file:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save as Excel sheet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Excel files (*.xlsx);;All files(*.*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Excel Export Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to export Excel file:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WidgetDeviceTree</name>
    <message>
        <source>Device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Info</source>
        <translation type="unfinished">Infos</translation>
    </message>
    <message>
        <source>Connected devices</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit properties...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open device dialog...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opens device properties dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opens device dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show all registers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Displays all device registers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Refresh sensors</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Refresh sensor list</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WidgetDial</name>
    <message>
        <source>Latest values</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Values under cursor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Properties...</source>
        <translation type="unfinished">Propriétés...</translation>
    </message>
    <message>
        <source>Remove sensor</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WidgetDialProperties</name>
    <message>
        <source>Dial properties</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Automatic range</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Manual range: Maximum</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Manual range: Minimum</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WidgetFactory</name>
    <message>
        <source>Model selection</source>
        <translation>Sélection du modèle</translation>
    </message>
    <message>
        <source>Chart</source>
        <translation>Graphique</translation>
    </message>
    <message>
        <source>GPS map</source>
        <translation>Carte GPS</translation>
    </message>
    <message>
        <source>Available telemetry</source>
        <translation>Télémétrie disponible</translation>
    </message>
    <message>
        <source>Device Explorer</source>
        <translation>Explorateur d&apos;appareils</translation>
    </message>
    <message>
        <source>ZEVI RSS reader</source>
        <translation>Lecteur RSS ZEVI</translation>
    </message>
    <message>
        <source>Actual values</source>
        <translation>Valeurs actuelles</translation>
    </message>
    <message>
        <source>Data table</source>
        <translation>Tableau de données</translation>
    </message>
    <message>
        <source>Dial</source>
        <translation>Cadran</translation>
    </message>
    <message>
        <source>Artificial horizon</source>
        <translation>Horizon artificiel</translation>
    </message>
</context>
<context>
    <name>WidgetGraph</name>
    <message>
        <source>Visualization menu</source>
        <translation>Menu d&apos;affichage</translation>
    </message>
    <message>
        <source>Show alarms (%1 items)</source>
        <translation>Afficher les alarmes (%1 éléments)</translation>
    </message>
    <message>
        <source>Show time grid</source>
        <translation>Afficher la grille temporelle</translation>
    </message>
    <message>
        <source>Reset timeline</source>
        <translation>Réinitialiser l&apos;axe du temps</translation>
    </message>
    <message>
        <source>Export image...</source>
        <translation>Exporter l&apos;image...</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>Thème</translation>
    </message>
    <message>
        <source>White</source>
        <translation>Blanc</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Noir</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>Gris</translation>
    </message>
    <message>
        <source>Properties...</source>
        <translation>Propriétés...</translation>
    </message>
    <message>
        <source>Auto zoom</source>
        <translation>Zoom automatique</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Remove all</source>
        <translation>Tout supprimer</translation>
    </message>
</context>
<context>
    <name>WidgetGraphExport</name>
    <message>
        <source>Export image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Exported image&lt;/b&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set file...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>px</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image width</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image height</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exporting the image %1...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export PNG image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PNG images (*.png)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose the file to write the image to.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File exists</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File exists. Overwrite?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ouf of memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to allocate enough memory for the image. Image resolution may be too large.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished">Erreur</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to export image&lt;/b&gt;&lt;br&gt;%1&lt;br&gt;%2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WidgetGraphProperties</name>
    <message>
        <source>Visual appearance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set color...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>px</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Line width</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fill chart</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[Y] axis properties</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show grid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shows grid on Y axis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lock [Y] axis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lock the range against accidental changes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Automatic range</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Manual range: Maximum</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Manual range: Minimum</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set the units to be displayed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Convert to unit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set as default sensor properties</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chart properties: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WidgetHorizon</name>
    <message>
        <source>Properties</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WidgetHorizonProperties</name>
    <message>
        <source>Horizon properties</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selected sensors</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Roll</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pitch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not set</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WidgetLogSensors</name>
    <message>
        <source>Export to KML...</source>
        <translation>Exporter en KML...</translation>
    </message>
    <message>
        <source>Exports the GPS path to KML</source>
        <translation>Exporte le trajet GPS en KML</translation>
    </message>
    <message>
        <source>Delete sensors</source>
        <translation>Supprimer les capteurs</translation>
    </message>
    <message>
        <source>Delete sensor list</source>
        <translation>Supprimer la liste des capteurs</translation>
    </message>
    <message>
        <source>Realtime logging</source>
        <translation>Enregistrement en temps réel</translation>
    </message>
    <message>
        <source>Start/stop real-time logging</source>
        <translation>Démarrer/arrêter l&apos;enregistrement en temps réel</translation>
    </message>
</context>
<context>
    <name>WidgetMaps</name>
    <message>
        <source>No key for the map service %1 is set: only images already cached are shown.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export to KML...</source>
        <translation type="unfinished">Exporter en KML...</translation>
    </message>
    <message>
        <source>Map provider</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set map provider and map type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear map cache</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Properties</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WidgetMapsProperties</name>
    <message>
        <source>Map properties</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Position sensor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Latitude</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Longitude</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restrict displayed route</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Display only last</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Line color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change line color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sensor</source>
        <translation type="unfinished">Capteur</translation>
    </message>
    <message>
        <source>Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not set</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WidgetModel</name>
    <message>
        <source>New model</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The model database is not available.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Model name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[New model]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished">Erreur</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to create the model&lt;/b&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Folder name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[New Folder]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Models</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create model...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit model...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete model</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Folders</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create folder...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export log file</source>
        <translation type="unfinished">Exporter le fichier journal</translation>
    </message>
    <message>
        <source>Delete file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save as Log file</source>
        <translation type="unfinished">Enregistrer en fichier journal</translation>
    </message>
    <message>
        <source>LOG files (*.log);;All files(*.*)</source>
        <translation type="unfinished">Fichiers LOG (*.log);;Tous les fichiers(*.*)</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to export log file&lt;/b&gt;&lt;br&gt;Log file doesn&apos;t exist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exporting the log file %1...</source>
        <translation type="unfinished">Exportation du fichier journal %1...</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to export log file&lt;/b&gt;&lt;br&gt;Error writing to disk</source>
        <translation type="unfinished">&lt;b&gt;Impossible d&apos;exporter le fichier journal&lt;/b&gt;&lt;br&gt;Erreur d&apos;écriture sur le disque</translation>
    </message>
    <message>
        <source>Really delete model and all its associated data?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to delete the model&lt;/b&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Really delete folder and all its contents?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Really delete the log file?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WidgetRSS</name>
    <message>
        <source>ZEVI model RSS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;tr class=&quot;%3&quot;&gt;&lt;td class=&quot;article&quot;&gt;&lt;b&gt;%1&lt;/b&gt;&lt;br&gt;&lt;table cellpadding=&quot;5&quot;&gt;&lt;tr&gt;&lt;td bgcolor=&quot;#ffffff&quot; valign=&quot;middle&quot;&gt;%5&lt;/td&gt;&lt;td  valign=&quot;top&quot;&gt;&lt;div align=&quot;justify&quot;&gt;%4&lt;/div&gt;&lt;div align=&quot;right&quot;&gt;&lt;a href=&quot;%2&quot;&gt;Detail&lt;/a&gt;&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;&lt;/td&gt;&lt;/tr&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1/en/rss/</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WidgetTavoBusConfig</name>
    <message>
        <source>Channel %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TAVO Bus Device Properties</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished">Erreur</translation>
    </message>
    <message>
        <source>Error loading device configuration file: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 :: TAVO Bus</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please update your device &lt;ul&gt;&lt;li&gt;%1 Version %2.%3 &lt;i&gt;(Required %4.%5)&lt;/i&gt;&lt;/li&gt;&lt;/ul&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Execude command?&lt;/b&gt;&lt;p&gt;- %1&lt;/p&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error executing command</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open TAVO Bus for export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to export device&lt;br&gt; configuration to a file:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open TAVO Bus exported data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to import device&lt;br&gt; configuration from a file:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WidgetTavoBusParams</name>
    <message>
        <source>RW values are editable in test mode.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import settings from file...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export settings to file...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TAVO Bus Device Properties</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished">Erreur</translation>
    </message>
    <message>
        <source>Error loading device configuration file: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TAVO Bus Device Properties: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please update your device &lt;ul&gt;&lt;li&gt;%1 Version %2.%3 &lt;i&gt;(Required %4.%5)&lt;/i&gt;&lt;/li&gt;&lt;/ul&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The value %1 does not fit this parameter.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open TAVO Bus for export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to export device&lt;br&gt; configuration to a file:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open TAVO Bus exported data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to import device&lt;br&gt; configuration from a file:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WidgetValuesQuick</name>
    <message>
        <source>Latest values</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Values under cursor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove all</source>
        <translation type="unfinished">Tout supprimer</translation>
    </message>
</context>
<context>
    <name>WorkWait</name>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Cancelling...</source>
        <translation>Annulation...</translation>
    </message>
</context>
</TS>
