# fish completion for zenkaru-cli: commands, each command's options, the fields of --set and their
# values (read from the program's own --help), folders, and the NAMEs of the chosen folder.

set -l commands list preview check run undo history save-format

# "NAME=<tab>caption" for each field of --set, or "NAME=VALUE" for a field's values once "NAME=" is typed.
function __zenkaru_cli_fields
    set -l token (commandline -ct)
    set -l program (commandline -opc)[1]
    set -l fields ($program --help 2>/dev/null | sed -n '/Fields.*:$/,$s/^  \([A-Za-z][A-Za-z0-9]*\)  *\([^ ]*\)  *\(.*\)/\1 \2 \3/p')
    if string match -q -- '*=*' $token
        set -l name (string split -m1 = -- $token)[1]
        for entry in $fields
            set -l parts (string split -m2 ' ' -- $entry)
            test "$parts[1]" = "$name"; or continue
            set -l range $parts[2]
            set -l values
            if string match -q -- '*|*' $range
                set values (string split '|' -- $range)
            else if string match -rq -- '^\d+\.\.\d+$' $range
                set -l ends (string split .. -- $range)
                if test (math $ends[2] - $ends[1]) -le 31
                    set values (seq $ends[1] $ends[2])
                end
            end
            for value in $values
                echo $name=$value
            end
        end
        return
    end
    for entry in $fields
        set -l parts (string split -m2 ' ' -- $entry)
        printf '%s=\t%s\n' $parts[1] $parts[3]
    end
end

# The FOLDER given first (after the command and the options), for the NAMEs.
function __zenkaru_cli_folder
    set -l words (commandline -opc)
    set -e words[1..2]
    set -l skip 0
    for word in $words
        if test $skip -eq 1
            set skip 0
        else if contains -- $word --format --set --dest --log --order --date-format
            set skip 1
        else if string match -q -- '-*' $word
            continue
        else
            echo $word
            return 0
        end
    end
    return 1
end

function __zenkaru_cli_names
    set -l folder (__zenkaru_cli_folder); or return
    set folder (string replace -r '^~' $HOME -- $folder)
    test -d "$folder"; or return
    set -l token (commandline -ct)
    for path in $folder/$token*
        string replace -- "$folder/" '' $path
    end
end

complete -c zenkaru-cli -f
complete -c zenkaru-cli -n "not __fish_seen_subcommand_from $commands" -a list -d 'Print the source list sorted by name'
complete -c zenkaru-cli -n "not __fish_seen_subcommand_from $commands" -a preview -d 'Print the new names, touching nothing'
complete -c zenkaru-cli -n "not __fish_seen_subcommand_from $commands" -a check -d 'Print the rows that cannot be converted'
complete -c zenkaru-cli -n "not __fish_seen_subcommand_from $commands" -a run -d 'Convert, printing the log'
complete -c zenkaru-cli -n "not __fish_seen_subcommand_from $commands" -a undo -d 'Reverse the run of a log'
complete -c zenkaru-cli -n "not __fish_seen_subcommand_from $commands" -a history -d 'List the recorded runs'
complete -c zenkaru-cli -n "not __fish_seen_subcommand_from $commands" -a save-format -d 'Write the settings as a .fmt file'
complete -c zenkaru-cli -l help -d 'Show the help'

complete -c zenkaru-cli -n '__fish_seen_subcommand_from list preview check run save-format' -l format -r -F -d 'Load a .fmt file'
complete -c zenkaru-cli -n '__fish_seen_subcommand_from list preview check run save-format' -l set -x -a '(__zenkaru_cli_fields)' -d 'Set one field'
complete -c zenkaru-cli -n '__fish_seen_subcommand_from list preview check run' -l natural -d 'Compare runs of digits as numbers'
complete -c zenkaru-cli -n '__fish_seen_subcommand_from list preview check run' -l all -d 'List hidden files too'
complete -c zenkaru-cli -n '__fish_seen_subcommand_from list preview check' -s z -d 'End each record with NUL'
complete -c zenkaru-cli -n '__fish_seen_subcommand_from preview check run' -l dest -x -a '(__fish_complete_directories)' -d 'Destination folder'
complete -c zenkaru-cli -n '__fish_seen_subcommand_from preview check run' -l order -x -a 'taken name natural' -d 'Order of the targets'
complete -c zenkaru-cli -n '__fish_seen_subcommand_from preview check run' -l date-format -x -a 'yyyymmdd yymmdd_hhnnss' -d 'Pattern of the date tokens'
complete -c zenkaru-cli -n '__fish_seen_subcommand_from run' -l log -r -F -d 'Record the log there'
complete -c zenkaru-cli -n '__fish_seen_subcommand_from run' -l force -d 'Write over an older run log'
complete -c zenkaru-cli -n '__fish_seen_subcommand_from run undo' -l strict-order -d 'Row by row, in list order'
complete -c zenkaru-cli -n '__fish_seen_subcommand_from undo' -l last -d 'The newest run not undone yet'

# Operands: a FOLDER first, then the NAMEs of its entries; a log or output file.
complete -c zenkaru-cli -n '__fish_seen_subcommand_from list preview check run; and not __zenkaru_cli_folder' -x -a '(__fish_complete_directories)'
complete -c zenkaru-cli -n '__fish_seen_subcommand_from preview check run; and __zenkaru_cli_folder' -x -a '(__zenkaru_cli_names)'
complete -c zenkaru-cli -n '__fish_seen_subcommand_from undo save-format' -F
