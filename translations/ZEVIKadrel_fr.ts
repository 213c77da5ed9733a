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
    <message>
        <source>The server stopped answering.</source>
        <translation>Le serveur ne répond plus.</translation>
    </message>
    <message>
        <source>The download ended early: %1 of %2 bytes arrived.</source>
        <translation>Le téléchargement s&apos;est terminé trop tôt : %1 octets sur %2 sont arrivés.</translation>
    </message>
</context>
<context>
    <name>AppDownloader</name>
    <message>
        <source>Unable to create folder %1.</source>
        <translation>Impossible de créer le dossier %1.</translation>
    </message>
    <message>
        <source>The destination &quot;%1&quot; lies outside the apps folder.</source>
        <translation>La destination &quot;%1&quot; se trouve en dehors du dossier des applications.</translation>
    </message>
    <message>
        <source>File &quot;%1&quot; hash validation failed.</source>
        <translation>La vérification de l&apos;empreinte du fichier &quot;%1&quot; a échoué.</translation>
    </message>
    <message>
        <source>Unable to write file %1.</source>
        <translation>Impossible d&apos;écrire le fichier %1.</translation>
    </message>
    <message>
        <source>Download aborted.</source>
        <translation>Téléchargement interrompu.</translation>
    </message>
    <message>
        <source>Unable to write &quot;%1&quot; to the transmitter: %2</source>
        <translation>Impossible d&apos;écrire &quot;%1&quot; sur l&apos;émetteur : %2</translation>
    </message>
</context>
<context>
    <name>AppManagerPage</name>
    <message>
        <source>Lua App Manager</source>
        <translation>Gestionnaire d&apos;applications Lua</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
</context>
<context>
    <name>AppManagerPages</name>
    <message>
        <source>Lua App Manager</source>
        <translation>Gestionnaire d&apos;applications Lua</translation>
    </message>
    <message>
        <source>Manage Lua applications in your Corvo transmitter.</source>
        <translation>Gérez les applications Lua de votre émetteur Corvo.</translation>
    </message>
</context>
<context>
    <name>AppsListDelegate</name>
    <message>
        <source>Author: %1</source>
        <translation>Auteur : %1</translation>
    </message>
    <message>
        <source>Version: %1</source>
        <translation>Version : %1</translation>
    </message>
    <message>
        <source>Supported transmitters:</source>
        <translation>Émetteurs pris en charge :</translation>
    </message>
    <message>
        <source>V%1+</source>
        <translation>V%1+</translation>
    </message>
</context>
<context>
    <name>AppsListModel</name>
    <message>
        <source>Source &quot;%1&quot; is not valid app source.</source>
        <translation>La source &quot;%1&quot; n&apos;est pas une source d&apos;applications valide.</translation>
    </message>
    <message>
        <source>Apps list already contains an app with the same filename as another app in source &quot;%1&quot;. This source will be ignored.</source>
        <translation>La liste des applications contient déjà une application portant le même nom de fichier qu&apos;une application de la source &quot;%1&quot;. Cette source sera ignorée.</translation>
    </message>
    <message>
        <source>Source &quot;%1&quot; is not valid app source. This source contains more apps with the same filename and will be ignored.</source>
        <translation>La source &quot;%1&quot; n&apos;est pas une source d&apos;applications valide. Elle contient plusieurs applications portant le même nom de fichier et sera ignorée.</translation>
    </message>
</context>
<context>
    <name>AppsManager</name>
    <message>
        <source>Install</source>
        <translation>Installer</translation>
    </message>
    <message>
        <source>Uninstall</source>
        <translation>Désinstaller</translation>
    </message>
    <message>
        <source>Show only installed</source>
        <translation>Afficher uniquement les applications installées</translation>
    </message>
    <message>
        <source>Show only updatable</source>
        <translation>Afficher uniquement les applications à mettre à jour</translation>
    </message>
    <message>
        <source>Show only compatible</source>
        <translation>Afficher uniquement les applications compatibles</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Rechercher</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>An error occurred while downloading Lua-apps list. Try again later.</source>
        <translation>Une erreur s&apos;est produite lors du téléchargement de la liste des applications Lua. Réessayez plus tard.</translation>
    </message>
    <message>
        <source>Error message:</source>
        <translation>Message d&apos;erreur :</translation>
    </message>
    <message>
        <source>%1 applications found.</source>
        <translation>%1 applications trouvées.</translation>
    </message>
    <message>
        <source>Loading apps...</source>
        <translation>Chargement des applications...</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Mettre à jour</translation>
    </message>
    <message>
        <source>Installing: %1.</source>
        <translation>Installation : %1.</translation>
    </message>
    <message>
        <source>Updating: %1.</source>
        <translation>Mise à jour : %1.</translation>
    </message>
    <message>
        <source>Failed to install %1.</source>
        <translation>Échec de l&apos;installation de %1.</translation>
    </message>
    <message>
        <source>%1 has been successfully installed.</source>
        <translation>L&apos;application %1 a été installée avec succès.</translation>
    </message>
    <message>
        <source>Removing: %1.</source>
        <translation>Suppression : %1.</translation>
    </message>
    <message>
        <source>Failed to uninstall %1.</source>
        <translation>Échec de la désinstallation de %1.</translation>
    </message>
    <message>
        <source>%1 has been successfully uninstalled.</source>
        <translation>L&apos;application %1 a été désinstallée avec succès.</translation>
    </message>
</context>
<context>
    <name>BackupBackupProgressPage</name>
    <message>
        <source>Do you really want to cancel the backup process?</source>
        <translation>Voulez-vous vraiment annuler la sauvegarde ?</translation>
    </message>
    <message>
        <source>Corvo Transmitter Backup</source>
        <translation>Sauvegarde de l&apos;émetteur Corvo</translation>
    </message>
    <message>
        <source>There was an error during creating the backup in database. Database might be corrupted. Try again later.</source>
        <translation>Une erreur s&apos;est produite lors de la création de la sauvegarde dans la base de données. La base de données est peut-être endommagée. Réessayez plus tard.</translation>
    </message>
</context>
<context>
    <name>BackupFinishPage</name>
    <message>
        <source>Corvo Transmitter Backup</source>
        <translation>Sauvegarde de l&apos;émetteur Corvo</translation>
    </message>
    <message>
        <source>The transmitter backup has been successfully created.</source>
        <translation>La sauvegarde de l&apos;émetteur a été créée avec succès.</translation>
    </message>
</context>
<context>
    <name>BackupInformationPage</name>
    <message>
        <source>Corvo Transmitter Backup</source>
        <translation>Sauvegarde de l&apos;émetteur Corvo</translation>
    </message>
    <message>
        <source>Back up</source>
        <translation>Sauvegarder</translation>
    </message>
    <message>
        <source>Backup location</source>
        <translation>Emplacement de la sauvegarde</translation>
    </message>
    <message>
        <source>Save backup to internal database</source>
        <translation>Enregistrer la sauvegarde dans la base de données interne</translation>
    </message>
    <message>
        <source>Backup name</source>
        <translation>Nom de la sauvegarde</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Save backup to a file</source>
        <translation>Enregistrer la sauvegarde dans un fichier</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>Parcourir...</translation>
    </message>
    <message>
        <source>Backup contents</source>
        <translation>Contenu de la sauvegarde</translation>
    </message>
    <message>
        <source>Backup file</source>
        <translation>Fichier de sauvegarde</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Informations</translation>
    </message>
    <message>
        <source>Please enter the backup name.</source>
        <translation>Veuillez saisir le nom de la sauvegarde.</translation>
    </message>
    <message>
        <source>Backup too large.</source>
        <translation>Sauvegarde trop volumineuse.</translation>
    </message>
    <message>
        <source>Size of selected files is more than %1. Maximum allowed backup size for a database storage is %2. Deselect unnecessary files or save backup to a file.</source>
        <translation>La taille des fichiers sélectionnés dépasse %1. La taille maximale d&apos;une sauvegarde enregistrée dans la base de données est de %2. Désélectionnez les fichiers inutiles ou enregistrez la sauvegarde dans un fichier.</translation>
    </message>
    <message>
        <source>Large backup.</source>
        <translation>Sauvegarde volumineuse.</translation>
    </message>
    <message>
        <source>It&apos;s recommended to keep the backup size in database under %1 but size of selected files is actually %2. Do you want to continue?</source>
        <translation>Il est recommandé de garder la taille d&apos;une sauvegarde dans la base de données en dessous de %1, mais la taille des fichiers sélectionnés est actuellement de %2. Voulez-vous continuer ?</translation>
    </message>
    <message>
        <source>Invalid file location entered.</source>
        <translation>L&apos;emplacement de fichier saisi n&apos;est pas valide.</translation>
    </message>
    <message>
        <source>Invalid file name entered.</source>
        <translation>Le nom de fichier saisi n&apos;est pas valide.</translation>
    </message>
</context>
<context>
    <name>BackupIntroPage</name>
    <message>
        <source>Corvo Transmitter Backup</source>
        <translation>Sauvegarde de l&apos;émetteur Corvo</translation>
    </message>
    <message>
        <source>This wizard will guide you through a backup process of your ZEVI Corvo transmitter.</source>
        <translation>Cet assistant vous guide pas à pas dans la sauvegarde de votre émetteur ZEVI Corvo.</translation>
    </message>
</context>
<context>
    <name>BackupPages</name>
    <message>
        <source>Transmitter Backup</source>
        <translation>Sauvegarde de l&apos;émetteur</translation>
    </message>
    <message>
        <source>Helps you to create a backup of your transmitter.</source>
        <translation>Vous aide à créer une sauvegarde de votre émetteur.</translation>
    </message>
</context>
<context>
    <name>BackupScope</name>
    <message>
        <source>Minimal</source>
        <translation>Minimale</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personnalisée</translation>
    </message>
</context>
<context>
    <name>BackupSelectionPage</name>
    <message>
        <source>Corvo Transmitter Backup</source>
        <translation>Sauvegarde de l&apos;émetteur Corvo</translation>
    </message>
    <message>
        <source>Select backup type:</source>
        <translation>Choisissez le type de sauvegarde :</translation>
    </message>
</context>
<context>
    <name>BackupWorker</name>
    <message>
        <source>Unable to open the file</source>
        <translation>Impossible d&apos;ouvrir le fichier</translation>
    </message>
    <message>
        <source>The transmitter is no longer connected. The backup was stopped.</source>
        <translation>L&apos;émetteur n&apos;est plus connecté. La sauvegarde a été arrêtée.</translation>
    </message>
</context>
<context>
    <name>BackupsModel</name>
    <message>
        <source>Backup name</source>
        <translation>Nom de la sauvegarde</translation>
    </message>
    <message>
        <source>Transmitter</source>
        <translation>Émetteur</translation>
    </message>
    <message>
        <source>Creation date</source>
        <translation>Date de création</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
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
        <translation>Le tableau compte %1 lignes ; une feuille de calcul en contient au plus %2. Choisissez une période d&apos;échantillonnage plus longue.</translation>
    </message>
    <message>
        <source>The table has %1 columns; a worksheet holds at most %2.</source>
        <translation>Le tableau compte %1 colonnes ; une feuille de calcul en contient au plus %2.</translation>
    </message>
    <message>
        <source>The workbook could not be built.</source>
        <translation>Le classeur n&apos;a pas pu être créé.</translation>
    </message>
    <message>
        <source>The export was cancelled.</source>
        <translation>L&apos;exportation a été annulée.</translation>
    </message>
    <message>
        <source>The file could not be written.</source>
        <translation>Le fichier n&apos;a pas pu être écrit.</translation>
    </message>
</context>
<context>
    <name>DataTableModel</name>
    <message>
        <source>Time</source>
        <translation>Temps</translation>
    </message>
    <message>
        <source>Exporting to CSV file...</source>
        <translation>Exportation vers un fichier CSV...</translation>
    </message>
    <message>
        <source>Exporting to Excel file...</source>
        <translation>Exportation vers un fichier Excel...</translation>
    </message>
    <message>
        <source>H:mm:ss.zzz</source>
        <extracomment>How the data table and its exports write the time of a row: H hours, mm minutes, ss seconds, zzz milliseconds (the letters of QTime::toString; text in single quotes stays as it is).</extracomment>
        <translation>H:mm:ss.zzz</translation>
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
    <name>DeletableTreeView</name>
    <message>
        <source>The first column always stays shown</source>
        <translation>La première colonne reste toujours affichée</translation>
    </message>
</context>
<context>
    <name>DeviceDialogFrame</name>
    <message>
        <source>Load</source>
        <translation>Charger</translation>
    </message>
</context>
<context>
    <name>DeviceTreeBuilder</name>
    <message>
        <source>Device</source>
        <translation>Appareil</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>ID: [%1:%2], Version %3, HW %4</source>
        <translation>ID : [%1:%2], version %3, HW %4</translation>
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
        <translation>Glissez un capteur</translation>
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
    <message>
        <source>Unable to delete the cached sensors.</source>
        <translation>Impossible de supprimer les capteurs en cache.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
</context>
<context>
    <name>DialogEditLog</name>
    <message>
        <source>Edit log file</source>
        <translation>Modifier le fichier journal</translation>
    </message>
    <message>
        <source>Log properties</source>
        <translation>Propriétés du journal</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>&lt;b&gt;The log file could not be found&lt;/b&gt;&lt;br&gt;It was deleted or moved meanwhile; nothing was changed.</source>
        <translation>&lt;b&gt;Le fichier journal est introuvable&lt;/b&gt;&lt;br&gt;Il a été supprimé ou déplacé entre-temps ; rien n&apos;a été modifié.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to save the log file&apos;s properties&lt;/b&gt;</source>
        <translation>&lt;b&gt;Impossible d&apos;enregistrer les propriétés du fichier journal&lt;/b&gt;</translation>
    </message>
</context>
<context>
    <name>DialogKMLExport</name>
    <message>
        <source>KML Export Properties</source>
        <translation>Propriétés de l&apos;exportation KML</translation>
    </message>
    <message>
        <source>Coordinate properties</source>
        <translation>Propriétés des coordonnées</translation>
    </message>
    <message>
        <source>GPS Latitude</source>
        <translation>Latitude GPS</translation>
    </message>
    <message>
        <source>GPS Longitude</source>
        <translation>Longitude GPS</translation>
    </message>
    <message>
        <source>Altitude</source>
        <translation>Altitude</translation>
    </message>
    <message>
        <source>%1%2. Param</source>
        <translation>%1%2. Paramètre</translation>
    </message>
    <message>
        <source>%1%2. %3	[%4]</source>
        <translation>%1%2. %3	[%4]</translation>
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
        <translation>Enregistrer le fichier journal dans la base de données</translation>
    </message>
    <message>
        <source>Assign model and folder</source>
        <translation>Attribuer un modèle et un dossier</translation>
    </message>
    <message>
        <source>Log properties</source>
        <translation>Propriétés du journal</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Hint: Select a model first.</source>
        <translation>Astuce : choisissez d&apos;abord un modèle.</translation>
    </message>
    <message>
        <source>d-M-yyyy hh:mm:ss</source>
        <translation>d/M/yyyy hh:mm:ss</translation>
    </message>
    <message>
        <source>Storing the log file...</source>
        <translation>Enregistrement du fichier journal...</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to store the log file&lt;/b&gt;&lt;br&gt;The chosen model or folder is gone.</source>
        <translation>&lt;b&gt;Impossible d&apos;enregistrer le fichier journal&lt;/b&gt;&lt;br&gt;Le modèle ou le dossier choisi n&apos;existe plus.</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to store the log file&lt;/b&gt;&lt;br&gt;The database refused it.</source>
        <translation>&lt;b&gt;Impossible d&apos;enregistrer le fichier journal&lt;/b&gt;&lt;br&gt;La base de données l&apos;a refusé.</translation>
    </message>
</context>
<context>
    <name>DialogLoadLogs</name>
    <message>
        <source>Save log file to database</source>
        <translation>Enregistrer le fichier journal dans la base de données</translation>
    </message>
    <message>
        <source>Assign model and folder</source>
        <translation>Attribuer un modèle et un dossier</translation>
    </message>
    <message>
        <source>Storing the log files...</source>
        <translation>Enregistrement des fichiers journaux...</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to store the log files&lt;/b&gt;&lt;br&gt;The chosen model or folder is gone.</source>
        <translation>&lt;b&gt;Impossible d&apos;enregistrer les fichiers journaux&lt;/b&gt;&lt;br&gt;Le modèle ou le dossier choisi n&apos;existe plus.</translation>
    </message>
    <message numerus="yes">
        <source>&lt;b&gt;Unable to store the log file %1&lt;/b&gt;&lt;br&gt;The database refused it.&lt;br&gt;%n log file(s) of %2 stored.</source>
        <translation>
            <numerusform>&lt;b&gt;Impossible d&apos;enregistrer le fichier journal %1&lt;/b&gt;&lt;br&gt;La base de données l&apos;a refusé.&lt;br&gt;%n fichier journal sur %2 enregistré.</numerusform>
            <numerusform>&lt;b&gt;Impossible d&apos;enregistrer le fichier journal %1&lt;/b&gt;&lt;br&gt;La base de données l&apos;a refusé.&lt;br&gt;%n fichiers journaux sur %2 enregistrés.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>DialogQXTaska</name>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Recordings</source>
        <translation>Enregistrements</translation>
    </message>
    <message>
        <source>Audio files</source>
        <translation>Fichiers audio</translation>
    </message>
    <message>
        <source>QUIBEX screen</source>
        <translation>Écran QUIBEX</translation>
    </message>
    <message>
        <source>QUIBEX taska Dialog</source>
        <translation>Boîte de dialogue QUIBEX taska</translation>
    </message>
    <message>
        <source>Filename</source>
        <translation>Nom de fichier</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>QUIBEX taska Error</source>
        <translation>Erreur QUIBEX taska</translation>
    </message>
    <message>
        <source>Error loading data record</source>
        <translation>Erreur lors du chargement de l&apos;enregistrement de données</translation>
    </message>
    <message>
        <source>Reconnect</source>
        <translation>Reconnecter</translation>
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
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Recordings</source>
        <translation>Enregistrements</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>TRAKON Import</source>
        <translation>Importation TRAKON</translation>
    </message>
    <message>
        <source>No records found.</source>
        <translation>Aucun enregistrement trouvé.</translation>
    </message>
    <message numerus="yes">
        <source>Download cancelled: %n finished track(s) kept as logs.</source>
        <translation>
            <numerusform>Téléchargement annulé : %n trace terminée conservée comme journal.</numerusform>
            <numerusform>Téléchargement annulé : %n traces terminées conservées comme journaux.</numerusform>
        </translation>
    </message>
    <message>
        <source>Download cancelled.</source>
        <translation>Téléchargement annulé.</translation>
    </message>
    <message>
        <source>TRAKON Importer Error</source>
        <translation>Erreur de l&apos;importateur TRAKON</translation>
    </message>
    <message>
        <source>Error loading data record</source>
        <translation>Erreur lors du chargement de l&apos;enregistrement de données</translation>
    </message>
    <message>
        <source>%1 of %2 tracks downloaded; they are kept as logs.</source>
        <translation>%1 traces sur %2 téléchargées ; elles sont conservées comme journaux.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
</context>
<context>
    <name>DialogUpdater</name>
    <message>
        <source>Device Updater</source>
        <translation>Mise à jour des appareils</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Mettre à jour</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>État</translation>
    </message>
    <message>
        <source>Selected port:</source>
        <translation>Port sélectionné :</translation>
    </message>
    <message>
        <source>Clear text</source>
        <translation>Effacer le texte</translation>
    </message>
    <message>
        <source>Selected update</source>
        <translation>Mise à jour sélectionnée</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Select a file...</source>
        <translation>Choisir un fichier...</translation>
    </message>
    <message>
        <source>Next device...</source>
        <translation>Appareil suivant...</translation>
    </message>
    <message>
        <source>Overview</source>
        <translation>Vue d&apos;ensemble</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Filtre</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Filter devices using wildcards&lt;br/&gt;* - matches zero or more of any characters&lt;br/&gt;? - matches any single character&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Filtrer les appareils à l&apos;aide de caractères génériques&lt;br/&gt;* - correspond à zéro ou plusieurs caractères quelconques&lt;br/&gt;? - correspond à un seul caractère quelconque&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Clears the Filter</source>
        <translation>Efface le filtre</translation>
    </message>
    <message>
        <source>X</source>
        <translation>X</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>yyyy-M-d hh:mm:ss</source>
        <translation>d/M/yyyy hh:mm:ss</translation>
    </message>
    <message>
        <source>Setting updater mode</source>
        <translation>Passage en mode de mise à jour</translation>
    </message>
    <message>
        <source>Serial port closed</source>
        <translation>Port série fermé</translation>
    </message>
    <message>
        <source>Device database doesn&apos;t exist</source>
        <translation>La base de données des appareils n&apos;existe pas</translation>
    </message>
    <message>
        <source>Update not found</source>
        <translation>Mise à jour introuvable</translation>
    </message>
    <message>
        <source>Open update file</source>
        <translation>Ouvrir un fichier de mise à jour</translation>
    </message>
    <message>
        <source>Binary files (*.bin)</source>
        <translation>Fichiers binaires (*.bin)</translation>
    </message>
    <message>
        <source>Custom update file. Press &lt;b&gt;Update&lt;/b&gt; to start the update.</source>
        <translation>Fichier de mise à jour personnalisé. Appuyez sur &lt;b&gt;Mettre à jour&lt;/b&gt; pour lancer la mise à jour.</translation>
    </message>
    <message>
        <source>The update is running: wait until it has finished.</source>
        <translation>La mise à jour est en cours : attendez qu&apos;elle soit terminée.</translation>
    </message>
    <message>
        <source>The update stopped before it had finished: the sensor must be updated again.</source>
        <translation>La mise à jour s&apos;est arrêtée avant la fin : le capteur doit être mis à jour de nouveau.</translation>
    </message>
    <message>
        <source>&lt;b&gt;The update stopped before it had finished.&lt;/b&gt;&lt;br&gt;The sensor must be updated again: once it is connected, choose the version and press Update.</source>
        <translation>&lt;b&gt;La mise à jour s&apos;est arrêtée avant la fin.&lt;/b&gt;&lt;br&gt;Le capteur doit être mis à jour de nouveau : une fois qu&apos;il est connecté, choisissez la version et appuyez sur Mettre à jour.</translation>
    </message>
    <message>
        <source>Reconnect</source>
        <translation>Reconnecter</translation>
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
        <translation>Afficher les détails</translation>
    </message>
    <message>
        <source>Hide details</source>
        <translation>Masquer les détails</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Finished.</source>
        <translation>Terminé.</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>Confirmation</translation>
    </message>
    <message>
        <source>Canceled.</source>
        <translation>Annulé.</translation>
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
        <translation>plan</translation>
    </message>
    <message>
        <source>satellite</source>
        <translation>satellite</translation>
    </message>
    <message>
        <source>terrain</source>
        <translation>relief</translation>
    </message>
    <message>
        <source>hybrid</source>
        <translation>hybride</translation>
    </message>
    <message>
        <source>Road</source>
        <translation>Plan</translation>
    </message>
    <message>
        <source>AerialWithLabels</source>
        <translation>Vue aérienne avec légendes</translation>
    </message>
    <message>
        <source>Error saving maps cache</source>
        <translation>Erreur lors de l&apos;enregistrement du cache des cartes</translation>
    </message>
</context>
<context>
    <name>LatestValuesMenu</name>
    <message>
        <source>Latest values</source>
        <translation>Dernières valeurs</translation>
    </message>
    <message>
        <source>Values under cursor</source>
        <translation>Valeurs sous le curseur</translation>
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
    <message>
        <source>Closes the log shown; available while a log is open or being recorded</source>
        <translation>Ferme le journal affiché ; disponible lorsqu&apos;un journal est ouvert ou en cours d&apos;enregistrement</translation>
    </message>
    <message>
        <source>Exports the log shown; available once a log is open or a recording has stopped</source>
        <translation>Exporte le journal affiché ; disponible dès qu&apos;un journal est ouvert ou qu&apos;un enregistrement est terminé</translation>
    </message>
    <message>
        <source>Plays or pauses the open log; available once a log is open</source>
        <translation>Lit ou met en pause le journal ouvert ; disponible dès qu&apos;un journal est ouvert</translation>
    </message>
    <message>
        <source>Stops playback; available once a log is open</source>
        <translation>Arrête la lecture ; disponible dès qu&apos;un journal est ouvert</translation>
    </message>
    <message>
        <source>Moves playback forward; available once a log is open</source>
        <translation>Avance la lecture ; disponible dès qu&apos;un journal est ouvert</translation>
    </message>
    <message>
        <source>Moves playback back; available once a log is open</source>
        <translation>Recule la lecture ; disponible dès qu&apos;un journal est ouvert</translation>
    </message>
    <message>
        <source>Plays the log faster; available once a log is open</source>
        <translation>Lit le journal plus vite ; disponible dès qu&apos;un journal est ouvert</translation>
    </message>
    <message>
        <source>Plays the log slower; available once a log is open</source>
        <translation>Lit le journal plus lentement ; disponible dès qu&apos;un journal est ouvert</translation>
    </message>
    <message>
        <source>Plays the log at its own speed; available once a log is open</source>
        <translation>Lit le journal à sa vitesse réelle ; disponible dès qu&apos;un journal est ouvert</translation>
    </message>
    <message>
        <source>Records live telemetry; not available while a recording runs</source>
        <translation>Enregistre la télémétrie en direct ; indisponible pendant un enregistrement</translation>
    </message>
    <message>
        <source>Opens the connected transmitter; available while a transmitter is connected</source>
        <translation>Ouvre l&apos;émetteur connecté ; disponible lorsqu&apos;un émetteur est connecté</translation>
    </message>
    <message>
        <source>Opens the terminal box; available while a terminal box is connected</source>
        <translation>Ouvre le boîtier terminal ; disponible lorsqu&apos;un boîtier terminal est connecté</translation>
    </message>
    <message>
        <source>Downloads the GPS logger&apos;s records; available while the serial port is open</source>
        <translation>Télécharge les enregistrements de l&apos;enregistreur GPS ; disponible lorsque le port série est ouvert</translation>
    </message>
    <message>
        <source>Not part of this build of the program</source>
        <translation>Ne fait pas partie de cette version du programme</translation>
    </message>
    <message>
        <source>The desktop has no program set up to show the help page %1.</source>
        <translation>Aucun programme n&apos;est configuré sur le bureau pour afficher la page d&apos;aide %1.</translation>
    </message>
    <message>
        <source>The help page %1 was not found.</source>
        <translation>La page d&apos;aide %1 est introuvable.</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to open the help page:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;b&gt;Impossible d&apos;ouvrir la page d&apos;aide :&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
    <message>
        <source>No update server is set.</source>
        <translation>Aucun serveur de mise à jour n&apos;est défini.</translation>
    </message>
</context>
<context>
    <name>ManageBackupsManagePage</name>
    <message>
        <source>Backups viewer</source>
        <translation>Visionneuse de sauvegardes</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Delete backup</source>
        <translation>Supprimer la sauvegarde</translation>
    </message>
    <message>
        <source>Do you really want to permanently remove the backup?</source>
        <translation>Voulez-vous vraiment supprimer définitivement la sauvegarde ?</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>There was an error while removing the backup.</source>
        <translation>Une erreur s&apos;est produite lors de la suppression de la sauvegarde.</translation>
    </message>
</context>
<context>
    <name>ManageBackupsPages</name>
    <message>
        <source>View backups</source>
        <translation>Afficher les sauvegardes</translation>
    </message>
    <message>
        <source>Browse and remove transmitter backups in database.</source>
        <translation>Parcourir et supprimer les sauvegardes de l&apos;émetteur dans la base de données.</translation>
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
    <name>QuickViewHost</name>
    <message>
        <source>Display error</source>
        <translation>Erreur d&apos;affichage</translation>
    </message>
    <message>
        <source>Error encountered while loading graphics</source>
        <translation>Erreur lors du chargement des éléments graphiques</translation>
    </message>
    <message>
        <source>This view cannot be shown: the system gives it no OpenGL drawing.</source>
        <translation>Cette vue ne peut pas être affichée : le système ne lui fournit aucun rendu OpenGL.</translation>
    </message>
</context>
<context>
    <name>RecordsTableModel</name>
    <message>
        <source>Date</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
</context>
<context>
    <name>RestoreFinishPage</name>
    <message>
        <source>Corvo Transmitter Recovery</source>
        <translation>Restauration de l&apos;émetteur Corvo</translation>
    </message>
    <message>
        <source>Your transmitter has been successfully recovered.</source>
        <translation>Votre émetteur a été restauré avec succès.</translation>
    </message>
    <message>
        <source>The backup was restored except for these entries:</source>
        <translation>La sauvegarde a été restaurée, à l&apos;exception des éléments suivants :</translation>
    </message>
</context>
<context>
    <name>RestoreIntroPage</name>
    <message>
        <source>Corvo Transmitter Recovery</source>
        <translation>Restauration de l&apos;émetteur Corvo</translation>
    </message>
    <message>
        <source>This wizard will guide you through restoring your ZEVI Corvo transmitter from backup.</source>
        <translation>Cet assistant vous guide pas à pas dans la restauration de votre émetteur ZEVI Corvo à partir d&apos;une sauvegarde.</translation>
    </message>
</context>
<context>
    <name>RestorePages</name>
    <message>
        <source>Recover the Transmitter</source>
        <translation>Restaurer l&apos;émetteur</translation>
    </message>
    <message>
        <source>Helps you to restore your transmitter from a backup.</source>
        <translation>Vous aide à restaurer votre émetteur à partir d&apos;une sauvegarde.</translation>
    </message>
</context>
<context>
    <name>RestoreProgressPage</name>
    <message>
        <source>Do you really want to cancel the recovery process?</source>
        <translation>Voulez-vous vraiment annuler la restauration ?</translation>
    </message>
    <message>
        <source>Corvo Transmitter Recovery</source>
        <translation>Restauration de l&apos;émetteur Corvo</translation>
    </message>
    <message>
        <source>Not restored:</source>
        <translation>Non restauré :</translation>
    </message>
</context>
<context>
    <name>RestoreSelectionPage</name>
    <message>
        <source>Corvo Transmitter Recovery</source>
        <translation>Restauration de l&apos;émetteur Corvo</translation>
    </message>
    <message>
        <source>Recover</source>
        <translation>Restaurer</translation>
    </message>
    <message>
        <source>Select backup source:</source>
        <translation>Choisissez la source de la sauvegarde :</translation>
    </message>
    <message>
        <source>Backup details</source>
        <translation>Détails de la sauvegarde</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Contents</source>
        <translation>Contenu</translation>
    </message>
    <message>
        <source>Database</source>
        <translation>Base de données</translation>
    </message>
    <message>
        <source>Select your backup file:</source>
        <translation>Choisissez votre fichier de sauvegarde :</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>Parcourir...</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Fichier</translation>
    </message>
    <message>
        <source>Backup file</source>
        <translation>Fichier de sauvegarde</translation>
    </message>
    <message>
        <source>Different transmitter</source>
        <translation>Émetteur différent</translation>
    </message>
    <message>
        <source>This backup was made of a %1, but the connected transmitter is a %2. Do you really want to restore it?</source>
        <translation>Cette sauvegarde a été faite à partir d&apos;un %1, mais l&apos;émetteur connecté est un %2. Voulez-vous vraiment la restaurer ?</translation>
    </message>
    <message>
        <source>No backup selected</source>
        <translation>Aucune sauvegarde sélectionnée</translation>
    </message>
    <message>
        <source>Please select backup.</source>
        <translation>Veuillez sélectionner une sauvegarde.</translation>
    </message>
    <message>
        <source>No file selected</source>
        <translation>Aucun fichier sélectionné</translation>
    </message>
    <message>
        <source>Please select a valid file.</source>
        <translation>Veuillez sélectionner un fichier valide.</translation>
    </message>
    <message>
        <source>Invalid file</source>
        <translation>Fichier non valide</translation>
    </message>
    <message>
        <source>Selected file is not a valid backup. Please select a valid backup.</source>
        <translation>Le fichier sélectionné n&apos;est pas une sauvegarde valide. Veuillez sélectionner une sauvegarde valide.</translation>
    </message>
</context>
<context>
    <name>RestoreWorker</name>
    <message>
        <source>There was an error during reading backup from database.</source>
        <translation>Une erreur s&apos;est produite lors de la lecture de la sauvegarde depuis la base de données.</translation>
    </message>
    <message>
        <source>Unable to open the backup. If problem persists the backup is probably corrupted.</source>
        <translation>Impossible d&apos;ouvrir la sauvegarde. Si le problème persiste, la sauvegarde est probablement endommagée.</translation>
    </message>
    <message>
        <source>Unable to create &quot;%1&quot; file. Can&apos;t proceed to restoration.</source>
        <translation>Impossible de créer le fichier &quot;%1&quot;. La restauration ne peut pas continuer.</translation>
    </message>
    <message>
        <source>Unable to recover</source>
        <translation>Restauration impossible</translation>
    </message>
    <message>
        <source>An unexpected error has occurred.</source>
        <translation>Une erreur inattendue s&apos;est produite.</translation>
    </message>
    <message>
        <source>The transmitter is no longer connected. The recovery was stopped.</source>
        <translation>L&apos;émetteur n&apos;est plus connecté. La restauration a été arrêtée.</translation>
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
        <source>Unable to save output file &apos;%1&apos;.</source>
        <translation>Impossible d&apos;enregistrer le fichier de sortie &apos;%1&apos;.</translation>
    </message>
    <message>
        <source>Downloaded file hash does not match.</source>
        <translation>L&apos;empreinte du fichier téléchargé ne correspond pas.</translation>
    </message>
    <message>
        <source>Unable to write &quot;%1&quot;: %2</source>
        <translation>Impossible d&apos;écrire &quot;%1&quot; : %2</translation>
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
    <message>
        <source>Unable to open serial port %1.
The device or the USB adapter is not connected.
Error: %2</source>
        <translation>Impossible d&apos;ouvrir le port série %1.
L&apos;appareil ou l&apos;adaptateur USB n&apos;est pas connecté.
Erreur : %2</translation>
    </message>
    <message>
        <source>&lt;b&gt;Serial port error:&lt;/b&gt;&lt;br&gt;The device or the USB adapter was disconnected.&lt;br&gt;(%1)</source>
        <translation>&lt;b&gt;Erreur du port série :&lt;/b&gt;&lt;br&gt;L&apos;appareil ou l&apos;adaptateur USB a été déconnecté.&lt;br&gt;(%1)</translation>
    </message>
</context>
<context>
    <name>SyncLogsFinishPage</name>
    <message>
        <source>Corvo Log Sync</source>
        <translation>Synchronisation des journaux Corvo</translation>
    </message>
    <message>
        <source>Your log files have been successfully synchronized with ZEVI Kadrel.</source>
        <translation>Vos fichiers journaux ont bien été synchronisés avec ZEVI Kadrel.</translation>
    </message>
</context>
<context>
    <name>SyncLogsPages</name>
    <message>
        <source>Synchronize log files</source>
        <translation>Synchroniser les fichiers journaux</translation>
    </message>
    <message>
        <source>Synchronize the transmitter log files with ZEVI Kadrel.</source>
        <translation>Synchroniser les fichiers journaux de l&apos;émetteur avec ZEVI Kadrel.</translation>
    </message>
</context>
<context>
    <name>SyncLogsSyncPage</name>
    <message>
        <source>Corvo Log Sync</source>
        <translation>Synchronisation des journaux Corvo</translation>
    </message>
    <message>
        <source>Synchronize</source>
        <translation>Synchroniser</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Transmitter disconnected. Aborting synchronization.</source>
        <translation>Émetteur déconnecté. Interruption de la synchronisation.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>No log file selected.</source>
        <translation>Aucun fichier journal sélectionné.</translation>
    </message>
    <message>
        <source>Select at least one log file.</source>
        <translation>Sélectionnez au moins un fichier journal.</translation>
    </message>
    <message>
        <source>There was an error during creating a model in database.</source>
        <translation>Une erreur s&apos;est produite lors de la création d&apos;un modèle dans la base de données.</translation>
    </message>
    <message>
        <source>Unable to create the log folder in database</source>
        <translation>Impossible de créer le dossier des journaux dans la base de données</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1 : %2</translation>
    </message>
    <message>
        <source>Unable to save the log file to database</source>
        <translation>Impossible d&apos;enregistrer le fichier journal dans la base de données</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>Confirmation</translation>
    </message>
    <message>
        <source>Do you want to abort the synchronization?</source>
        <translation>Voulez-vous interrompre la synchronisation ?</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Delete folder</source>
        <translation>Supprimer le dossier</translation>
    </message>
    <message>
        <source>Delete log file</source>
        <translation>Supprimer le fichier journal</translation>
    </message>
    <message>
        <source>Do you really want to remove the folder permanently?</source>
        <translation>Voulez-vous vraiment supprimer définitivement le dossier ?</translation>
    </message>
    <message>
        <source>Do you really want to remove the log file permanently?</source>
        <translation>Voulez-vous vraiment supprimer définitivement le fichier journal ?</translation>
    </message>
    <message>
        <source>There was an error during removing the folder.</source>
        <translation>Une erreur s&apos;est produite lors de la suppression du dossier.</translation>
    </message>
    <message>
        <source>There was an error during removing the log file.</source>
        <translation>Une erreur s&apos;est produite lors de la suppression du fichier journal.</translation>
    </message>
</context>
<context>
    <name>SyncWorker</name>
    <message>
        <source>%1: %2</source>
        <translation>%1 : %2</translation>
    </message>
    <message>
        <source>Unable to open the log file</source>
        <translation>Impossible d&apos;ouvrir le fichier journal</translation>
    </message>
    <message>
        <source>Unable to load the log file</source>
        <translation>Impossible de charger le fichier journal</translation>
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
        <source>%1 Items</source>
        <translation>%1 éléments</translation>
    </message>
</context>
<context>
    <name>TavoBusTableModel</name>
    <message>
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Valeur</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>Propriétés</translation>
    </message>
</context>
<context>
    <name>TavoBusWindowCommon</name>
    <message>
        <source>Open TAVO Bus for export</source>
        <translation>Choisir le fichier d&apos;exportation TAVO Bus</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to export device&lt;br&gt; configuration to a file:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;b&gt;Impossible d&apos;exporter la configuration&lt;br&gt; de l&apos;appareil dans un fichier :&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
    <message>
        <source>Open TAVO Bus exported data</source>
        <translation>Ouvrir des données TAVO Bus exportées</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to import device&lt;br&gt; configuration from a file:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;b&gt;Impossible d&apos;importer la configuration&lt;br&gt; de l&apos;appareil depuis un fichier :&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
    <message>
        <source>Device information</source>
        <translation>Informations sur l&apos;appareil</translation>
    </message>
    <message>
        <source>Please update your device &lt;ul&gt;&lt;li&gt;%1 Version %2.%3 &lt;i&gt;(Required %4.%5)&lt;/i&gt;&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>Veuillez mettre à jour votre appareil &lt;ul&gt;&lt;li&gt;%1 version %2.%3 &lt;i&gt;(requise : %4.%5)&lt;/i&gt;&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
    <message>
        <source>Device error</source>
        <translation>Erreur de l&apos;appareil</translation>
    </message>
    <message>
        <source>Reconnect</source>
        <translation>Reconnecter</translation>
    </message>
</context>
<context>
    <name>TavoRoot</name>
    <message>
        <source>Loading</source>
        <translation>Chargement</translation>
    </message>
    <message>
        <source>&lt;&lt; Import settings</source>
        <translation>&lt;&lt; Importer les réglages</translation>
    </message>
    <message>
        <source>Export settings &gt;&gt;</source>
        <translation>Exporter les réglages &gt;&gt;</translation>
    </message>
</context>
<context>
    <name>TelemetryData</name>
    <message>
        <source>The log file ends early: the incomplete end of its last line was left out.</source>
        <translation>Le fichier journal se termine prématurément : la fin incomplète de sa dernière ligne a été ignorée.</translation>
    </message>
</context>
<context>
    <name>TransmitterLogsModel</name>
    <message>
        <source>Log files</source>
        <translation>Fichiers journaux</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>Modèle</translation>
    </message>
</context>
<context>
    <name>TransmitterWizard</name>
    <message>
        <source>ZEVI Transmitter Wizard</source>
        <translation>Assistant émetteur ZEVI</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Quitter</translation>
    </message>
</context>
<context>
    <name>UndrawnWindow</name>
    <message>
        <source>This view cannot be shown: the system gives it no OpenGL drawing.</source>
        <translation>Cette vue ne peut pas être affichée : le système ne lui fournit aucun rendu OpenGL.</translation>
    </message>
    <message>
        <source>The window stays in the layout as it is.</source>
        <translation>La fenêtre reste telle quelle dans la disposition.</translation>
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
    <name>UpdateBackupSettingsPromptPage</name>
    <message>
        <source>Your transmitter settings will be backed up in the next step.

We strongly recommend you to perform this step. However, if you have already backed up your settings
or just don&apos;t want to do the backup you can skip directly to the updater.</source>
        <translation>Les réglages de votre émetteur seront sauvegardés à l&apos;étape suivante.

Nous vous recommandons vivement d&apos;effectuer cette étape. Toutefois, si vous avez déjà sauvegardé vos réglages
ou si vous ne souhaitez pas faire de sauvegarde, vous pouvez passer directement à la mise à jour.</translation>
    </message>
    <message>
        <source>Skip the backup</source>
        <translation>Ignorer la sauvegarde</translation>
    </message>
</context>
<context>
    <name>UpdateCheckPage</name>
    <message>
        <source>Detected device</source>
        <translation>Appareil détecté</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>Modèle</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Searching for updates...</source>
        <translation>Recherche de mises à jour...</translation>
    </message>
    <message>
        <source>No updates found for your device.</source>
        <translation>Aucune mise à jour trouvée pour votre appareil.</translation>
    </message>
    <message>
        <source>Updates found:</source>
        <translation>Mises à jour trouvées :</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>There was an error during downloading the updates list. Try again later.</source>
        <translation>Une erreur s&apos;est produite lors du téléchargement de la liste des mises à jour. Réessayez plus tard.</translation>
    </message>
    <message>
        <source>Error message:</source>
        <translation>Message d&apos;erreur :</translation>
    </message>
</context>
<context>
    <name>UpdateFinishPage</name>
    <message>
        <source>The update files have been successfully instaled to the transmitter. Please disconnect it from your PC and reboot.</source>
        <translation>Les fichiers de mise à jour ont été installés avec succès sur l&apos;émetteur. Veuillez le déconnecter de votre PC et le redémarrer.</translation>
    </message>
    <message>
        <source>The update finished, but these files were not written to the transmitter:
%1

Run the update again to write them. Please disconnect the transmitter from your PC and reboot.</source>
        <translation>La mise à jour est terminée, mais ces fichiers n&apos;ont pas été écrits sur l&apos;émetteur :
%1

Relancez la mise à jour pour les écrire. Veuillez déconnecter l&apos;émetteur de votre PC et le redémarrer.</translation>
    </message>
</context>
<context>
    <name>UpdateIntroPage</name>
    <message>
        <source>This wizard will guide you through the updating process of your ZEVI Corvo transmitter.</source>
        <translation>Cet assistant vous guide pas à pas dans la mise à jour de votre émetteur ZEVI Corvo.</translation>
    </message>
</context>
<context>
    <name>UpdateProgressPage</name>
    <message>
        <source>Do you really want to abort the updating process?</source>
        <translation>Voulez-vous vraiment interrompre la mise à jour ?</translation>
    </message>
    <message>
        <source>These files were not written:</source>
        <translation>Ces fichiers n&apos;ont pas été écrits :</translation>
    </message>
</context>
<context>
    <name>UpdateType</name>
    <message>
        <source>Standard</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Restore default</source>
        <translation>Restauration des réglages par défaut</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personnalisée</translation>
    </message>
</context>
<context>
    <name>UpdateUpdateOverviewPage</name>
    <message>
        <source>Update</source>
        <translation>Mettre à jour</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Fichier</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>File description</source>
        <translation>Description du fichier</translation>
    </message>
    <message>
        <source>Select the update type:</source>
        <translation>Sélectionnez le type de mise à jour :</translation>
    </message>
    <message>
        <source>Nothing selected</source>
        <translation>Aucune sélection</translation>
    </message>
    <message>
        <source>Nothing was selected for the update. Please select at least one item.</source>
        <translation>Rien n&apos;a été sélectionné pour la mise à jour. Veuillez sélectionner au moins un élément.</translation>
    </message>
</context>
<context>
    <name>UpdateWorker</name>
    <message>
        <source>The transmitter is no longer connected. The update was stopped.</source>
        <translation>L&apos;émetteur n&apos;est plus connecté. La mise à jour a été arrêtée.</translation>
    </message>
    <message>
        <source>The destination &quot;%1&quot; lies outside the transmitter volume. It was not written.</source>
        <translation>La destination &quot;%1&quot; se trouve en dehors du volume de l&apos;émetteur. Elle n&apos;a pas été écrite.</translation>
    </message>
    <message>
        <source>A folder with the same name as the file &quot;%1&quot; exist. This folder can&apos;t be removed automatically. Please remove the folder manually and try again later.</source>
        <translation>Un dossier portant le même nom que le fichier &quot;%1&quot; existe. Ce dossier ne peut pas être supprimé automatiquement. Veuillez le supprimer manuellement et réessayer plus tard.</translation>
    </message>
    <message>
        <source>Can&apos;t create path &quot;%1&quot; on the device.</source>
        <translation>Impossible de créer le chemin &quot;%1&quot; sur l&apos;appareil.</translation>
    </message>
    <message>
        <source>File &quot;%1&quot; already up-to-date and valid.</source>
        <translation>Le fichier &quot;%1&quot; est déjà à jour et valide.</translation>
    </message>
    <message>
        <source>Unable to write file &quot;%1&quot;.</source>
        <translation>Impossible d&apos;écrire le fichier &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Updater error.</source>
        <translation>Erreur du programme de mise à jour.</translation>
    </message>
    <message>
        <source>SHA1 for file &quot;%1&quot; does not match! Expected: %2</source>
        <translation>Le SHA1 du fichier &quot;%1&quot; ne correspond pas ! Attendu : %2</translation>
    </message>
    <message>
        <source>Error downloading %1: %2</source>
        <translation>Erreur lors du téléchargement de %1 : %2</translation>
    </message>
    <message>
        <source>Size of file &quot;%1&quot; does not match! Expected: %2</source>
        <translation>La taille du fichier &quot;%1&quot; ne correspond pas ! Attendue : %2</translation>
    </message>
    <message>
        <source>Unable to write &quot;%1&quot; to the transmitter: %2</source>
        <translation>Impossible d&apos;écrire &quot;%1&quot; sur l&apos;émetteur : %2</translation>
    </message>
</context>
<context>
    <name>UpdaterPages</name>
    <message>
        <source>Corvo Transmitter Update</source>
        <translation>Mise à jour de l&apos;émetteur Corvo</translation>
    </message>
    <message>
        <source>Transmitter Update</source>
        <translation>Mise à jour de l&apos;émetteur</translation>
    </message>
    <message>
        <source>Update your transmitter to the latest version.</source>
        <translation>Mettez à jour votre émetteur vers la dernière version.</translation>
    </message>
</context>
<context>
    <name>UpdatesSource</name>
    <message>
        <source>No update server is set.</source>
        <translation>Aucun serveur de mise à jour n&apos;est défini.</translation>
    </message>
</context>
<context>
    <name>Values</name>
    <message>
        <source>Min: </source>
        <translation>Min : </translation>
    </message>
    <message>
        <source>Max: </source>
        <translation>Max : </translation>
    </message>
    <message>
        <source>Drag sensor param here</source>
        <translation>Glissez un capteur</translation>
    </message>
</context>
<context>
    <name>VolumePresence</name>
    <message>
        <source>The transmitter is no longer connected.</source>
        <translation>L&apos;émetteur n&apos;est plus connecté.</translation>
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
    <message>
        <source>Moves the window into a window of its own; the main window&apos;s own area stays</source>
        <translation>Place la fenêtre dans une fenêtre à part ; la zone propre de la fenêtre principale reste</translation>
    </message>
    <message>
        <source>Gives this window the properties copied from another; copy a window&apos;s properties first</source>
        <translation>Applique à cette fenêtre les propriétés copiées d&apos;une autre ; copiez d&apos;abord les propriétés d&apos;une fenêtre</translation>
    </message>
    <message>
        <source>Removes the window from its area; the main window&apos;s own area stays</source>
        <translation>Retire la fenêtre de sa zone ; la zone propre de la fenêtre principale reste</translation>
    </message>
</context>
<context>
    <name>WidgetDataTable</name>
    <message>
        <source>The table stops after %1 rows: a parameter reaches too far in time. A longer sampling period shows more.</source>
        <translation>Le tableau s&apos;arrête après %1 lignes : un paramètre s&apos;étend trop loin dans le temps. Une période d&apos;échantillonnage plus longue en affiche davantage.</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Données</translation>
    </message>
    <message>
        <source>Table properties</source>
        <translation>Propriétés du tableau</translation>
    </message>
    <message>
        <source>ms</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>Sampling period:</source>
        <translation>Période d&apos;échantillonnage :</translation>
    </message>
    <message>
        <source>Interpolate values</source>
        <translation>Interpoler les valeurs</translation>
    </message>
    <message>
        <source>Smooths the data table</source>
        <translation>Lisse le tableau de données</translation>
    </message>
    <message>
        <source>Show only valid data</source>
        <translation>Afficher uniquement les données valides</translation>
    </message>
    <message>
        <source>Only valid values shall be displayed. If not valid, empty cell is shown.</source>
        <translation>Seules les valeurs valides sont affichées. Une valeur non valide laisse la cellule vide.</translation>
    </message>
    <message>
        <source>Export to Excel...</source>
        <translation>Exporter vers Excel...</translation>
    </message>
    <message>
        <source>Export options:</source>
        <translation>Options d&apos;exportation :</translation>
    </message>
    <message>
        <source>Export to CSV...</source>
        <translation>Exporter en CSV...</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Réglages</translation>
    </message>
    <message>
        <source>Data table menu</source>
        <translation>Menu du tableau de données</translation>
    </message>
    <message>
        <source>Remove &quot;%1&quot;</source>
        <translation>Retirer &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Remove all</source>
        <translation>Tout retirer</translation>
    </message>
    <message>
        <source>Save as CSV file</source>
        <translation>Enregistrer en fichier CSV</translation>
    </message>
    <message>
        <source>CSV files (*.csv);;All files(*.*)</source>
        <translation>Fichiers CSV (*.csv);;Tous les fichiers(*.*)</translation>
    </message>
    <message>
        <source>CSV Export Error</source>
        <translation>Erreur d&apos;exportation CSV</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to export CSV file:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;b&gt;Impossible d&apos;exporter le fichier CSV :&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
    <message>
        <source>Save as Excel sheet</source>
        <translation>Enregistrer en feuille Excel</translation>
    </message>
    <message>
        <source>Excel files (*.xlsx);;All files(*.*)</source>
        <translation>Fichiers Excel (*.xlsx);;Tous les fichiers(*.*)</translation>
    </message>
    <message>
        <source>Excel Export Error</source>
        <translation>Erreur d&apos;exportation Excel</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to export Excel file:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;b&gt;Impossible d&apos;exporter le fichier Excel :&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
</context>
<context>
    <name>WidgetDeviceTree</name>
    <message>
        <source>Device</source>
        <translation>Appareil</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Infos</translation>
    </message>
    <message>
        <source>Connected devices</source>
        <translation>Appareils connectés</translation>
    </message>
    <message>
        <source>Edit properties...</source>
        <translation>Modifier les propriétés...</translation>
    </message>
    <message>
        <source>Open device dialog...</source>
        <translation>Ouvrir la boîte de dialogue de l&apos;appareil...</translation>
    </message>
    <message>
        <source>Opens device properties dialog</source>
        <translation>Ouvre la boîte de dialogue des propriétés de l&apos;appareil</translation>
    </message>
    <message>
        <source>Opens device dialog</source>
        <translation>Ouvre la boîte de dialogue de l&apos;appareil</translation>
    </message>
    <message>
        <source>Show all registers</source>
        <translation>Afficher tous les registres</translation>
    </message>
    <message>
        <source>Displays all device registers</source>
        <translation>Affiche tous les registres de l&apos;appareil</translation>
    </message>
    <message>
        <source>Refresh sensors</source>
        <translation>Actualiser les capteurs</translation>
    </message>
    <message>
        <source>Refresh sensor list</source>
        <translation>Actualiser la liste des capteurs</translation>
    </message>
</context>
<context>
    <name>WidgetDial</name>
    <message>
        <source>Properties...</source>
        <translation>Propriétés...</translation>
    </message>
    <message>
        <source>Remove sensor</source>
        <translation>Retirer le capteur</translation>
    </message>
</context>
<context>
    <name>WidgetDialProperties</name>
    <message>
        <source>Dial properties</source>
        <translation>Propriétés du cadran</translation>
    </message>
    <message>
        <source>Automatic range</source>
        <translation>Plage automatique</translation>
    </message>
    <message>
        <source>Manual range: Maximum</source>
        <translation>Plage manuelle : maximum</translation>
    </message>
    <message>
        <source>Manual range: Minimum</source>
        <translation>Plage manuelle : minimum</translation>
    </message>
</context>
<context>
    <name>WidgetFactory</name>
    <message>
        <source>Model selection</source>
        <translation>Modèles</translation>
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
        <translation>Appareils</translation>
    </message>
    <message>
        <source>ZEVI RSS reader</source>
        <translation>Lecteur RSS ZEVI</translation>
    </message>
    <message>
        <source>Actual values</source>
        <translation>Valeurs</translation>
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
        <translation>Exporter l&apos;image</translation>
    </message>
    <message>
        <source>Export settings</source>
        <translation>Réglages d&apos;exportation</translation>
    </message>
    <message>
        <source>&lt;b&gt;Exported image&lt;/b&gt;</source>
        <translation>&lt;b&gt;Image exportée&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Set file...</source>
        <translation>Choisir le fichier...</translation>
    </message>
    <message>
        <source>px</source>
        <translation>px</translation>
    </message>
    <message>
        <source>Image width</source>
        <translation>Largeur de l&apos;image</translation>
    </message>
    <message>
        <source>Image height</source>
        <translation>Hauteur de l&apos;image</translation>
    </message>
    <message>
        <source>Exporting the image %1...</source>
        <translation>Exportation de l&apos;image %1...</translation>
    </message>
    <message>
        <source>Export PNG image</source>
        <translation>Exporter une image PNG</translation>
    </message>
    <message>
        <source>PNG images (*.png)</source>
        <translation>Images PNG (*.png)</translation>
    </message>
    <message>
        <source>Choose the file to write the image to.</source>
        <translation>Choisissez le fichier dans lequel écrire l&apos;image.</translation>
    </message>
    <message>
        <source>File exists</source>
        <translation>Le fichier existe</translation>
    </message>
    <message>
        <source>File exists. Overwrite?</source>
        <translation>Le fichier existe déjà. L&apos;écraser ?</translation>
    </message>
    <message>
        <source>Ouf of memory</source>
        <translation>Mémoire insuffisante</translation>
    </message>
    <message>
        <source>Unable to allocate enough memory for the image. Image resolution may be too large.</source>
        <translation>Impossible d&apos;allouer assez de mémoire pour l&apos;image. La résolution de l&apos;image est peut-être trop élevée.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to export image&lt;/b&gt;&lt;br&gt;%1&lt;br&gt;%2</source>
        <translation>&lt;b&gt;Impossible d&apos;exporter l&apos;image&lt;/b&gt;&lt;br&gt;%1&lt;br&gt;%2</translation>
    </message>
</context>
<context>
    <name>WidgetGraphProperties</name>
    <message>
        <source>Visual appearance</source>
        <translation>Apparence visuelle</translation>
    </message>
    <message>
        <source>Set color...</source>
        <translation>Choisir la couleur...</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Couleur</translation>
    </message>
    <message>
        <source>px</source>
        <translation>px</translation>
    </message>
    <message>
        <source>Line width</source>
        <translation>Épaisseur du trait</translation>
    </message>
    <message>
        <source>Fill chart</source>
        <translation>Remplir le graphique</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>[Y] axis properties</source>
        <translation>Propriétés de l&apos;axe [Y]</translation>
    </message>
    <message>
        <source>Show grid</source>
        <translation>Afficher la grille</translation>
    </message>
    <message>
        <source>Shows grid on Y axis</source>
        <translation>Affiche la grille sur l&apos;axe Y</translation>
    </message>
    <message>
        <source>Lock [Y] axis</source>
        <translation>Verrouiller l&apos;axe [Y]</translation>
    </message>
    <message>
        <source>Lock the range against accidental changes</source>
        <translation>Protège la plage contre les modifications accidentelles</translation>
    </message>
    <message>
        <source>Automatic range</source>
        <translation>Plage automatique</translation>
    </message>
    <message>
        <source>Manual range: Maximum</source>
        <translation>Plage manuelle : maximum</translation>
    </message>
    <message>
        <source>Manual range: Minimum</source>
        <translation>Plage manuelle : minimum</translation>
    </message>
    <message>
        <source>Set the units to be displayed</source>
        <translation>Choisir les unités à afficher</translation>
    </message>
    <message>
        <source>Convert to unit</source>
        <translation>Convertir en unité</translation>
    </message>
    <message>
        <source>Set as default sensor properties</source>
        <translation>Définir comme propriétés par défaut du capteur</translation>
    </message>
    <message>
        <source>Chart properties: %1</source>
        <translation>Propriétés du graphique : %1</translation>
    </message>
</context>
<context>
    <name>WidgetHorizon</name>
    <message>
        <source>Properties</source>
        <translation>Propriétés</translation>
    </message>
</context>
<context>
    <name>WidgetHorizonProperties</name>
    <message>
        <source>Horizon properties</source>
        <translation>Propriétés de l&apos;horizon</translation>
    </message>
    <message>
        <source>Selected sensors</source>
        <translation>Capteurs sélectionnés</translation>
    </message>
    <message>
        <source>Roll</source>
        <translation>Roulis</translation>
    </message>
    <message>
        <source>Pitch</source>
        <translation>Tangage</translation>
    </message>
    <message>
        <source>Not set</source>
        <translation>Non défini</translation>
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
        <translation>Aucune clé n&apos;est définie pour le service de cartes %1 : seules les images déjà en cache sont affichées.</translation>
    </message>
    <message>
        <source>Export to KML...</source>
        <translation>Exporter en KML...</translation>
    </message>
    <message>
        <source>Map provider</source>
        <translation>Fournisseur de cartes</translation>
    </message>
    <message>
        <source>Set map provider and map type</source>
        <translation>Choisir le fournisseur et le type de carte</translation>
    </message>
    <message>
        <source>Clear map cache</source>
        <translation>Vider le cache des cartes</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>Propriétés</translation>
    </message>
</context>
<context>
    <name>WidgetMapsProperties</name>
    <message>
        <source>Map properties</source>
        <translation>Propriétés de la carte</translation>
    </message>
    <message>
        <source>Position sensor</source>
        <translation>Capteur de position</translation>
    </message>
    <message>
        <source>Latitude</source>
        <translation>Latitude</translation>
    </message>
    <message>
        <source>Longitude</source>
        <translation>Longitude</translation>
    </message>
    <message>
        <source>Restrict displayed route</source>
        <translation>Limiter le trajet affiché</translation>
    </message>
    <message>
        <source>Display only last</source>
        <translation>N&apos;afficher que les dernières</translation>
    </message>
    <message>
        <source>Line color</source>
        <translation>Couleur du trait</translation>
    </message>
    <message>
        <source>Change line color</source>
        <translation>Changer la couleur du trait</translation>
    </message>
    <message>
        <source>Sensor</source>
        <translation>Capteur</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Couleur</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Valeur</translation>
    </message>
    <message>
        <source>Not set</source>
        <translation>Non défini</translation>
    </message>
</context>
<context>
    <name>WidgetModel</name>
    <message>
        <source>New model</source>
        <translation>Nouveau modèle</translation>
    </message>
    <message>
        <source>New folder</source>
        <translation>Nouveau dossier</translation>
    </message>
    <message>
        <source>The model database is not available.</source>
        <translation>La base de données des modèles n&apos;est pas disponible.</translation>
    </message>
    <message>
        <source>Model name:</source>
        <translation>Nom du modèle :</translation>
    </message>
    <message>
        <source>[New model]</source>
        <translation>[Nouveau modèle]</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to create the model&lt;/b&gt;</source>
        <translation>&lt;b&gt;Impossible de créer le modèle&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Folder name:</source>
        <translation>Nom du dossier :</translation>
    </message>
    <message>
        <source>[New Folder]</source>
        <translation>[Nouveau dossier]</translation>
    </message>
    <message>
        <source>Models</source>
        <translation>Modèles</translation>
    </message>
    <message>
        <source>Create model...</source>
        <translation>Créer un modèle...</translation>
    </message>
    <message>
        <source>Edit model...</source>
        <translation>Modifier le modèle...</translation>
    </message>
    <message>
        <source>Delete model</source>
        <translation>Supprimer le modèle</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>Dossiers</translation>
    </message>
    <message>
        <source>Create folder...</source>
        <translation>Créer un dossier...</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Modifier</translation>
    </message>
    <message>
        <source>Delete folder</source>
        <translation>Supprimer le dossier</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Ouvrir</translation>
    </message>
    <message>
        <source>Export log file</source>
        <translation>Exporter le fichier journal</translation>
    </message>
    <message>
        <source>Delete file</source>
        <translation>Supprimer le fichier</translation>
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
        <source>&lt;b&gt;Unable to export log file&lt;/b&gt;&lt;br&gt;Log file doesn&apos;t exist</source>
        <translation>&lt;b&gt;Impossible d&apos;exporter le fichier journal&lt;/b&gt;&lt;br&gt;Le fichier journal n&apos;existe pas</translation>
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
        <source>Really delete model and all its associated data?</source>
        <translation>Supprimer vraiment le modèle et toutes les données associées ?</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to delete the model&lt;/b&gt;</source>
        <translation>&lt;b&gt;Impossible de supprimer le modèle&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Really delete folder and all its contents?</source>
        <translation>Supprimer vraiment le dossier et tout son contenu ?</translation>
    </message>
    <message>
        <source>Really delete the log file?</source>
        <translation>Supprimer vraiment le fichier journal ?</translation>
    </message>
</context>
<context>
    <name>WidgetRSS</name>
    <message>
        <source>ZEVI model RSS</source>
        <translation>Flux RSS ZEVI model</translation>
    </message>
    <message>
        <source>&lt;tr class=&quot;%3&quot;&gt;&lt;td class=&quot;article&quot;&gt;&lt;b&gt;%1&lt;/b&gt;&lt;br&gt;&lt;table cellpadding=&quot;5&quot;&gt;&lt;tr&gt;&lt;td bgcolor=&quot;#ffffff&quot; valign=&quot;middle&quot;&gt;%5&lt;/td&gt;&lt;td  valign=&quot;top&quot;&gt;&lt;div align=&quot;justify&quot;&gt;%4&lt;/div&gt;&lt;div align=&quot;right&quot;&gt;&lt;a href=&quot;%2&quot;&gt;Detail&lt;/a&gt;&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;&lt;/td&gt;&lt;/tr&gt;</source>
        <translation>&lt;tr class=&quot;%3&quot;&gt;&lt;td class=&quot;article&quot;&gt;&lt;b&gt;%1&lt;/b&gt;&lt;br&gt;&lt;table cellpadding=&quot;5&quot;&gt;&lt;tr&gt;&lt;td bgcolor=&quot;#ffffff&quot; valign=&quot;middle&quot;&gt;%5&lt;/td&gt;&lt;td  valign=&quot;top&quot;&gt;&lt;div align=&quot;justify&quot;&gt;%4&lt;/div&gt;&lt;div align=&quot;right&quot;&gt;&lt;a href=&quot;%2&quot;&gt;Détail&lt;/a&gt;&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;&lt;/td&gt;&lt;/tr&gt;</translation>
    </message>
    <message>
        <source>%1/en/rss/</source>
        <translation>%1/en/rss/</translation>
    </message>
</context>
<context>
    <name>WidgetTavoBusConfig</name>
    <message>
        <source>Channel %1</source>
        <translation>Canal %1</translation>
    </message>
    <message>
        <source>TAVO Bus Device Properties</source>
        <translation>Propriétés de l&apos;appareil TAVO Bus</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Error loading device configuration file: %1</source>
        <translation>Erreur lors du chargement du fichier de configuration de l&apos;appareil : %1</translation>
    </message>
    <message>
        <source>%1 :: TAVO Bus</source>
        <translation>%1 :: TAVO Bus</translation>
    </message>
    <message>
        <source>&lt;b&gt;Execude command?&lt;/b&gt;&lt;p&gt;- %1&lt;/p&gt;</source>
        <translation>&lt;b&gt;Exécuter la commande ?&lt;/b&gt;&lt;p&gt;- %1&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Device error</source>
        <translation>Erreur de l&apos;appareil</translation>
    </message>
    <message>
        <source>Error executing command</source>
        <translation>Erreur lors de l&apos;exécution de la commande</translation>
    </message>
    <message>
        <source>The device window cannot be shown: the system gives it no OpenGL drawing.</source>
        <translation>La fenêtre de l&apos;appareil ne peut pas être affichée : le système ne lui fournit aucun rendu OpenGL.</translation>
    </message>
</context>
<context>
    <name>WidgetTavoBusParams</name>
    <message>
        <source>RW values are editable in test mode.</source>
        <translation>Les valeurs RW sont modifiables en mode test.</translation>
    </message>
    <message>
        <source>Import settings from file...</source>
        <translation>Importer les réglages depuis un fichier...</translation>
    </message>
    <message>
        <source>Export settings to file...</source>
        <translation>Exporter les réglages dans un fichier...</translation>
    </message>
    <message>
        <source>TAVO Bus Device Properties</source>
        <translation>Propriétés de l&apos;appareil TAVO Bus</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Error loading device configuration file: %1</source>
        <translation>Erreur lors du chargement du fichier de configuration de l&apos;appareil : %1</translation>
    </message>
    <message>
        <source>TAVO Bus Device Properties: %1</source>
        <translation>Propriétés de l&apos;appareil TAVO Bus : %1</translation>
    </message>
    <message>
        <source>The value %1 does not fit this parameter.</source>
        <translation>La valeur %1 ne convient pas à ce paramètre.</translation>
    </message>
</context>
<context>
    <name>WidgetValuesQuick</name>
    <message>
        <source>Remove &quot;%1&quot;</source>
        <translation>Retirer &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Remove all</source>
        <translation>Tout retirer</translation>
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
<context>
    <name>WriteFailure</name>
    <message>
        <source>disk full</source>
        <translation>disque plein</translation>
    </message>
    <message>
        <source>read-only disk</source>
        <translation>disque en lecture seule</translation>
    </message>
    <message>
        <source>the file could not be created</source>
        <translation>le fichier n&apos;a pas pu être créé</translation>
    </message>
    <message>
        <source>%1
Reason: %2</source>
        <translation>%1
Raison : %2</translation>
    </message>
</context>
</TS>
