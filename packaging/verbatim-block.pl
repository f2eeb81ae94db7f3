#!/usr/bin/perl
# SPDX-License-Identifier: MIT
# help2man fills every indented line of a --help into paragraphs, and takes a line with a wide
# gap in it for an option: an example laid out in columns comes out as a run of text. This
# puts one back as --help shows it: the indented paragraphs that follow the line INTRO in
# HELP replace, as one block in a fixed layout, what help2man made of them in PAGE (up to
# the next plain paragraph).
#   verbatim-block.pl PAGE INTRO HELP
use strict;
use warnings;

my ($page, $intro, $help) = @ARGV;
die "usage: verbatim-block.pl PAGE INTRO HELP\n" unless defined $help;

open(my $in, '<:encoding(UTF-8)', $help) or die "cannot read $help: $!\n";
my @help = <$in>;
close($in);
chomp @help;
my ($at) = grep { $help[$_] eq $intro } 0 .. $#help;
die "'$intro' is not in $help\n" unless defined $at;
my @block;
for my $line (@help[$at + 1 .. $#help]) {
    last if $line ne '' && $line !~ /^  /;
    push @block, $line;
}
shift @block while @block && $block[0] eq '';
pop @block while @block && $block[-1] eq '';
die "no indented lines follow '$intro'\n" unless @block;

# As roff: no backslash, leading dot or apostrophe taken for a request, and a hyphen that
# stays a hyphen.
my @roff = map {
    my $l = length($_) > 2 ? substr($_, 2) : '';
    $l =~ s/\\/\\e/g;
    $l =~ s/-/\\-/g;
    $l =~ s/^([.'])/\\&$1/;
    $l
} @block;

open(my $pin, '<:encoding(UTF-8)', $page) or die "cannot read $page: $!\n";
my @page = <$pin>;
close($pin);
chomp @page;
my ($start) = grep { $page[$_] eq $intro } 0 .. $#page;
die "'$intro' is not in $page\n" unless defined $start;
my ($end) = grep { $page[$_] eq '.PP' } $start + 1 .. $#page;
die "no paragraph follows the block in $page\n" unless defined $end;
splice(@page, $start + 1, $end - $start - 1,
       '.IP', '.nf', (map { $_ eq '' ? '.sp' : $_ } @roff), '.fi');

open(my $out, '>:encoding(UTF-8)', $page) or die "cannot write $page: $!\n";
print $out "$_\n" for @page;
close($out);
